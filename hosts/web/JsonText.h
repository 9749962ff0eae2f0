#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace dotloom {

// Appends `text` as a JSON string literal, quotes included.
inline void appendJsonString(std::string& out, const std::string& text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

// A JSON number with two decimals; 0 for what JSON cannot hold.
inline std::string jsonNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::isfinite(value) ? value : 0.0);
    return text;
}

} // namespace dotloom
