/*
 * Builds the semantic colours as light and dark pairs of sRGB colours, each given as one packed
 * 24-bit value with red in the high byte, and looks up catalogue colours by name.
 */
#include "platform/ui/DynamicColor.h"

#include <cstdint>

namespace platform {

namespace {

// Takes each byte of the packed value and scales it from 0–255 to 0–1; the alpha passes through
// unchanged.
Color hex(uint32_t rgb, double alpha = 1) {
    return Color::sRGB(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       (rgb & 0xFF) / 255.0, alpha);
}

// Both appearances get the same alpha.
DynamicColor pair(uint32_t light, uint32_t dark, double alpha = 1) {
    return {hex(light, alpha), hex(dark, alpha)};
}

} // namespace

DynamicColor DynamicColor::systemGray3() {
    return pair(0xC7C7CC, 0x48484A);
}
DynamicColor DynamicColor::systemGray4() {
    return pair(0xD1D1D6, 0x3A3A3C);
}
DynamicColor DynamicColor::systemGray5() {
    return pair(0xE5E5EA, 0x2C2C2E);
}
DynamicColor DynamicColor::label() {
    return pair(0x000000, 0xFFFFFF);
}
DynamicColor DynamicColor::secondaryLabel() {
    return {hex(0x3C3C43, 0.6), hex(0xEBEBF5, 0.6)};
}
DynamicColor DynamicColor::opaqueSeparator() {
    return pair(0xC6C6C8, 0x38383A);
}
DynamicColor DynamicColor::systemBackground() {
    return pair(0xFFFFFF, 0x000000);
}
DynamicColor DynamicColor::secondarySystemBackground() {
    return pair(0xF2F2F7, 0x1C1C1E);
}
DynamicColor DynamicColor::systemBlue() {
    return pair(0x007AFF, 0x0A84FF);
}
// The implicit conversion gives the same clear colour in both appearances.
DynamicColor DynamicColor::clear() {
    return Color::clear();
}

// Only the exact name "Brand" is known; every other name gives no colour.
std::optional<DynamicColor> DynamicColor::named(std::string_view name) {
    // Dotloom's brand violet, the same in both appearances.
    if (name == "Brand") return DynamicColor(hex(0x7A5AF8));
    return std::nullopt;
}

} // namespace platform
