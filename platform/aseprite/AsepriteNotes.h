#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace platform::aseprite {

// Notes on what a reader read differently from the file, each said once.
inline void addNote(std::vector<std::string>& notes, std::string note) {
    if (std::find(notes.begin(), notes.end(), note) == notes.end())
        notes.push_back(std::move(note));
}

} // namespace platform::aseprite
