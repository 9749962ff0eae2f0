/*
 * Strips one optional '#', then accepts only 3, 4, 6 or 8 characters, all of them hex digits, and
 * hands them to ColorComponents::fromHex, which does the reading.
 */
#include "kit/values/StrictHexColor.h"

namespace dotloom {

std::optional<ColorComponents> strictHexColor(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
    const size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    if (digits.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
        return std::nullopt;
    return ColorComponents::fromHex(digits);
}

} // namespace dotloom
