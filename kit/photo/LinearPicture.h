#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dotloom {

// A colour in linear light with its coverage: straight (not premultiplied), each
// channel 0 to 1.
struct LinearPixel {
    float red = 0, green = 0, blue = 0, alpha = 0;
};

// A small picture in linear light, the downscaled photo that palettes are chosen
// from and mapped onto. Rows packed top first; empty when it could not be made.
struct LinearPicture {
    int64_t width = 0;
    int64_t height = 0;
    std::vector<LinearPixel> pixels;

    bool empty() const { return pixels.empty(); }
    const LinearPixel& at(int64_t x, int64_t y) const { return pixels[size_t(y * width + x)]; }
};

} // namespace dotloom
