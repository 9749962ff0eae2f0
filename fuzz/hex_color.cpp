// Colour texts: whatever the bytes, parsing returns or declines without touching
// memory outside the text, and plain hexadecimal texts of the four lengths always
// give the colour their digits spell.
#include "fuzz/FuzzInput.h"
#include "kit/values/ColorComponents.h"

#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

int digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The colour a text of only hexadecimal digits names, worked out digit by digit.
std::optional<dotloom::ColorComponents> expected(std::string_view digits) {
    for (char c : digits)
        if (digit(c) < 0) return std::nullopt;
    auto channel = [&](size_t i, size_t width) {
        return static_cast<uint8_t>(width == 1
                                        ? digit(digits[i]) * 17
                                        : digit(digits[2 * i]) * 16 + digit(digits[2 * i + 1]));
    };
    switch (digits.size()) {
    case 3:
        return dotloom::makeColor(channel(0, 1), channel(1, 1), channel(2, 1));
    case 4:
        return dotloom::makeColor(channel(0, 1), channel(1, 1), channel(2, 1), channel(3, 1));
    case 6:
        return dotloom::makeColor(channel(0, 2), channel(1, 2), channel(2, 2));
    case 8:
        return dotloom::makeColor(channel(0, 2), channel(1, 2), channel(2, 2), channel(3, 2));
    default:
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // libFuzzer's buffer is exactly the input, so reading one byte past it is caught.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<dotloom::ColorComponents> parsed = dotloom::ColorComponents::fromHex(text);

    std::string_view digits(text);
    if (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
    if (const auto want = expected(digits))
        FUZZ_CHECK(parsed && *parsed == *want && parsed->colorSpace == platform::ColorSpace::sRGB);
    return 0;
}
