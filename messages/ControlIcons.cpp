/*
 * Draws a 16 × 16 icon by stamping one colour into every '#' cell of a fixed text pattern and
 * leaving the other cells transparent. The bytes go in blue, green, red, alpha order and are
 * wrapped in a platform image.
 */
#include "messages/ControlIcons.h"

#include <array>
#include <string_view>

namespace dotloom {

namespace {

using Art = std::array<std::string_view, 16>;

// A waste bin: lid, handle and a ribbed body.
constexpr Art clearArt = {
    "................", "......####......", "......#..#......", "..############..",
    "................", "...##########...", "...#.##..##.#...", "...#.##..##.#...",
    "...#.##..##.#...", "...#.##..##.#...", "...#.##..##.#...", "...#.##..##.#...",
    "...#.##..##.#...", "...##########...", "....########....", "................",
};

// An arrow pointing up, out of the conversation box.
constexpr Art sendArt = {
    "................", ".......##.......", "......####......", ".....######.....",
    "....###..###....", "...###.##.###...", "..###..##..###..", "..##...##...##..",
    ".......##.......", ".......##.......", ".......##.......", ".......##.......",
    ".......##.......", ".......##.......", ".......##.......", "................",
};

// Maps a 0–1 fraction to a byte, rounded to the nearest, so 0.5 gives 128. Because the first test
// is negated, NaN and anything not above 0 give 0; anything at or above 1 gives 255.
uint8_t byteOf(double fraction) {
    if (!(fraction > 0)) return 0;
    if (fraction >= 1) return 255;
    return static_cast<uint8_t>(fraction * 255 + 0.5);
}

} // namespace

platform::ImageRef controlIcon(ControlIcon icon, const platform::Color& color) {
    // Any icon other than clear gets the send pattern.
    const Art& art = icon == ControlIcon::clear ? clearArt : sendArt;
    // The buffer starts zero-filled, so every cell that is not '#' stays fully transparent.
    std::vector<uint8_t> pixels(16 * 16 * 4, 0);
    for (size_t y = 0; y < 16; ++y)
        for (size_t x = 0; x < 16; ++x) {
            if (art[y][x] != '#') continue;
            // Pixels are stored row by row: (x, y) starts at byte (y × 16 + x) × 4.
            uint8_t* p = &pixels[(y * 16 + x) * 4];
            p[0] = byteOf(color.blue);
            p[1] = byteOf(color.green);
            p[2] = byteOf(color.red);
            p[3] = byteOf(color.alpha);
        }
    return platform::Image::make(16, 16, std::move(pixels));
}

} // namespace dotloom
