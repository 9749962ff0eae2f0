/*
 * TestPhoto owns straight RGBA bytes and lends them to downscalePhoto through pixels(). photoOf,
 * flatPhoto and gradientPhoto build such photos from words or formulas. Going the other way,
 * rowsOf and word turn a LinearPicture or a BGRA platform image back into words. This lets tests
 * compare results as plain Rows.
 */
#pragma once

#include "kit/photo/PhotoDownscale.h"
#include "kit/photo/PhotoPalette.h"
#include "platform/graphics/Image.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// Photos for tests, written as rows of "RRGGBB" or "RRGGBBAA" words, and pictures
// read back as rows of words ("." for clear), so a test shows its pixels.
namespace dotloom::test {

using Rows = std::vector<std::vector<std::string>>;

// Straight RGBA bytes.
struct TestPhoto {
    int64_t width = 0, height = 0;
    std::vector<uint8_t> rgba;

    // The returned view borrows rgba, so the TestPhoto must outlive it.
    PhotoPixels pixels() const { return {rgba, width, height, ChannelOrder::rgba}; }
};

// rows must hold at least one row, because the width is taken from the first row.
inline TestPhoto photoOf(const Rows& rows) {
    TestPhoto photo{int64_t(rows[0].size()), int64_t(rows.size()), {}};
    for (const auto& row : rows)
        for (const std::string& word : row) {
            // For an eight-digit word such as FF000080, v >> 8 is FF0000 and the low byte 80 is
            // the alpha; a six-digit word gets alpha 255.
            const unsigned long v = std::stoul(word, nullptr, 16);
            const bool hasAlpha = word.size() == 8;
            const unsigned long rgb = hasAlpha ? v >> 8 : v;
            photo.rgba.insert(photo.rgba.end(), {uint8_t(rgb >> 16), uint8_t(rgb >> 8),
                                                 uint8_t(rgb), uint8_t(hasAlpha ? v : 255)});
        }
    return photo;
}

// A photo of one colour.
inline TestPhoto flatPhoto(int64_t width, int64_t height, const std::string& word) {
    return photoOf(Rows(size_t(height), std::vector<std::string>(size_t(width), word)));
}

// Smooth gradients with a sharp edge and a little deterministic grain: many colours.
inline TestPhoto gradientPhoto(int64_t width, int64_t height) {
    TestPhoto photo{width, height, {}};
    uint32_t grain = 12345;
    for (int64_t y = 0; y < height; ++y)
        for (int64_t x = 0; x < width; ++x) {
            // A linear congruential step advances the grain; bits from 16 up give noise from -4 to
            // 4.
            grain = grain * 1103515245u + 12345u;
            const int noise = int((grain >> 16) % 9) - 4;
            // Right of the middle and below the top third the colour is flat, which makes a sharp
            // edge against the gradient.
            const bool edge = x > width / 2 && y > height / 3;
            const int r = int(255 * x / width) + noise, g = edge ? 40 : int(255 * y / height);
            const int b = edge ? 200 : 255 - int(255 * x / width) + noise;
            // Noise can push red and blue past 0 or 255, so they are clamped; green never leaves
            // that range.
            photo.rgba.insert(photo.rgba.end(), {uint8_t(std::clamp(r, 0, 255)), uint8_t(g),
                                                 uint8_t(std::clamp(b, 0, 255)), 255});
        }
    return photo;
}

inline std::string word(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Any zero alpha gives "." whatever the channels. Fully opaque colours drop the alpha digits.
    if (a == 0) return ".";
    char text[9];
    std::snprintf(text, sizeof text, a == 255 ? "%02X%02X%02X" : "%02X%02X%02X%02X", r, g, b, a);
    return text;
}

// A downscaled pixel in 8-bit sRGB.
inline std::string word(const LinearPixel& p) {
    const ColorComponents c = srgbColor({p.red, p.green, p.blue});
    // The alpha is rounded to the nearest of 256 steps, so a downscaled 0.502 reads as 80.
    return word(c.red, c.green, c.blue, uint8_t(std::lround(p.alpha * 255)));
}

inline Rows rowsOf(const LinearPicture& picture) {
    Rows rows(size_t(picture.height));
    for (int64_t y = 0; y < picture.height; ++y)
        for (int64_t x = 0; x < picture.width; ++x)
            rows[size_t(y)].push_back(word(picture.at(x, y)));
    return rows;
}

inline Rows rowsOf(const platform::Image& image) {
    Rows rows(size_t(image.height()));
    for (int64_t y = 0; y < image.height(); ++y)
        for (int64_t x = 0; x < image.width(); ++x) {
            const uint8_t* p = image.pixel(x, y);
            // Image bytes are BGRA, so p[2] is red.
            rows[size_t(y)].push_back(word(p[2], p[1], p[0], p[3]));
        }
    return rows;
}

} // namespace dotloom::test
