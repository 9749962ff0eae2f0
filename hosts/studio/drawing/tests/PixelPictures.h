/*
 * Test helpers for pixel lists: draw a list as a text picture of '#' and '.', build an expected
 * picture from literal rows in the same format, and turn a list into a set so that repeated pixels
 * can be counted.
 */
#pragma once

#include "kit/values/PixelPoint.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace dotloom::drawing::test {

// Pixels as a picture of `width` × `height`: '#' for a pixel in the list.
inline std::string pictureOf(const std::vector<PixelPoint>& pixels, int64_t width, int64_t height) {
    std::string text;
    for (int64_t y = 0; y < height; ++y) {
        for (int64_t x = 0; x < width; ++x) {
            bool on = false;
            // Each cell scans the whole list. Pixels off the grid never show, and a repeated pixel
            // shows once.
            for (const PixelPoint& p : pixels)
                on = on || (p.x == x && p.y == y);
            text += on ? '#' : '.';
        }
        text += '\n';
    }
    return text;
}

// Each row ends in a newline, matching pictureOf's format.
inline std::string lines(std::initializer_list<const char*> rows) {
    std::string text;
    for (const char* row : rows)
        (text += row) += '\n';
    return text;
}

// The set drops repeats, so a size smaller than the list's means a pixel is listed twice.
inline std::set<std::pair<int64_t, int64_t>> asSet(const std::vector<PixelPoint>& pixels) {
    std::set<std::pair<int64_t, int64_t>> set;
    for (const PixelPoint& p : pixels)
        set.insert({p.x, p.y});
    return set;
}

} // namespace dotloom::drawing::test
