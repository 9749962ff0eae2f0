#pragma once

#include <string>
#include <string_view>

namespace platform {

namespace detail {

// The length of the well-formed UTF-8 sequence at the start of `text` (1 to 4), or
// 0 when it is not one: a stray continuation byte, a truncated sequence, an
// overlong form, a surrogate or a code point past U+10FFFF.
inline size_t utf8SequenceLength(std::string_view text) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    size_t length;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80) return 0;
    return length;
}

} // namespace detail

// Text from outside (file names, request lines, script text) made safe to print on
// a terminal or in a log: control characters (ESC, BEL, line breaks, DEL, NUL, and
// the C1 controls U+0080 to U+009F, which some terminals obey too) and every byte
// that is not part of well-formed UTF-8 are spelled out as \xNN, so a line stays
// one line, cannot steer the terminal, and names its bytes exactly. Everything
// else, UTF-8 included, is kept; the result is itself left unchanged by a second pass.
inline std::string escapeControlCharacters(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    const auto spell = [&](unsigned char c) {
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 0xF];
    };
    for (size_t i = 0; i < text.size();) {
        const size_t length = detail::utf8SequenceLength(text.substr(i));
        const auto c = static_cast<unsigned char>(text[i]);
        const bool c1Control =
            length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (length == 0 || c < 0x20 || c == 0x7F || c1Control) {
            // One byte at a time, so a C1 control shows as both of its bytes.
            for (size_t k = 0; k < (c1Control ? 2 : 1); ++k)
                spell(static_cast<unsigned char>(text[i + k]));
            i += c1Control ? 2 : 1;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

// Whether `text` is well-formed UTF-8 throughout.
inline bool isValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = detail::utf8SequenceLength(text.substr(i));
        if (length == 0) return false;
        i += length;
    }
    return true;
}

} // namespace platform
