#pragma once

#include <string>
#include <string_view>

namespace platform {

// Text made safe to print on a terminal: control characters (ESC, BEL, line
// breaks, DEL…) are spelled out as \xNN, so a line stays one line and cannot
// steer the terminal. Everything else, UTF-8 included, is kept.
inline std::string escapeControlCharacters(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace platform
