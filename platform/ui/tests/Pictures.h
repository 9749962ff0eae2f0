#pragma once

#include "platform/ui/Framebuffer.h"

#include <map>
#include <string>

namespace platform::testing {

// Draws a framebuffer as rows of characters, one a pixel, so a test can show the
// expected picture next to the call. Pixels missing from the legend show as '?'.
inline std::string picture(const Framebuffer& fb, const std::map<char, Rgba8>& legend) {
    std::string out;
    for (int y = 0; y < fb.height(); ++y) {
        out += '\n';
        for (int x = 0; x < fb.width(); ++x) {
            char c = '?';
            for (const auto& [key, value] : legend)
                if (value == fb.pixel(x, y)) c = key;
            out += c;
        }
    }
    return out + '\n';
}

} // namespace platform::testing
