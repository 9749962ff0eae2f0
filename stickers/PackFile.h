#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dotloom::stickers {

// One file of a sticker pack: its path inside the pack ('/' between folders) and
// its bytes. A pack is a list of them, whatever holds it (a ZIP, a folder).
struct PackFile {
    std::string path;
    std::vector<uint8_t> bytes;
};

using PackFiles = std::vector<PackFile>;

// The file at `path` in the pack, or null.
inline const PackFile* findPackFile(const PackFiles& files, const std::string& path) {
    for (const PackFile& file : files)
        if (file.path == path) return &file;
    return nullptr;
}

} // namespace dotloom::stickers
