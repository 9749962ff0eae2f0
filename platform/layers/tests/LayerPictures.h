#pragma once

// Pictures as text for tests: rows of RRGGBBAA words, "." for an all-zero pixel.
#include "platform/graphics/Image.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace platform::test {

inline std::vector<std::string> words(const Image& image) {
    std::vector<std::string> rows;
    for (int64_t y = 0; y < image.height(); ++y) {
        std::ostringstream row;
        for (int64_t x = 0; x < image.width(); ++x) {
            const uint8_t* p = image.pixel(x, y);
            char word[9];
            std::snprintf(word, sizeof word, "%02X%02X%02X%02X", p[2], p[1], p[0], p[3]);
            row << (x ? " " : "") << (p[0] | p[1] | p[2] | p[3] ? word : ".");
        }
        rows.push_back(row.str());
    }
    return rows;
}

// A picture from rows of such words (every row the same length).
inline ImageRef pictureOfWords(const std::vector<std::string>& rows) {
    std::vector<uint8_t> bgra;
    int64_t width = 0;
    for (const std::string& row : rows) {
        std::istringstream in(row);
        std::string word;
        width = 0;
        for (; in >> word; ++width) {
            const uint32_t rgba = word == "." ? 0 : uint32_t(std::stoul(word, nullptr, 16));
            bgra.insert(bgra.end(), {uint8_t(rgba >> 8), uint8_t(rgba >> 16), uint8_t(rgba >> 24),
                                     uint8_t(rgba)});
        }
    }
    return Image::make(width, int64_t(rows.size()), std::move(bgra));
}

} // namespace platform::test
