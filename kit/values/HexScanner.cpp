/*
 * Reads a hexadecimal number from the start of text. It skips leading white space and an optional
 * "0x" or "0X", then stops at the first character that is not a hex digit. Example: "  0x1Fz"
 * gives 31.
 */
#include "kit/values/HexScanner.h"

#include <limits>

namespace dotloom {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<uint64_t> scanHexNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    // "0x" counts as a prefix only when a digit follows; "0" alone is the digit 0.
    if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        digitValue(text[i + 2]) >= 0)
        i += 2;
    uint64_t value = 0;
    bool anyDigit = false;
    for (; i < text.size(); ++i) {
        const int d = digitValue(text[i]);
        if (d < 0) break;
        anyDigit = true;
        // With more than 16 digits, the value saturates at the largest uint64_t instead of
        // wrapping.
        value = value > (std::numeric_limits<uint64_t>::max() >> 4)
                    ? std::numeric_limits<uint64_t>::max()
                    : (value << 4) | static_cast<uint64_t>(d);
    }
    // Text with no digit at all, such as "" or "G", gives nullopt.
    if (!anyDigit) return std::nullopt;
    return value;
}

} // namespace dotloom
