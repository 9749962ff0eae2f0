#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// One device pixel as it sits in a framebuffer: red, green, blue, alpha bytes in that
// order, alpha not premultiplied (what a browser's ImageData and a PNG expect).
struct Rgba8 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

// The renderer's target: width × height device pixels, rows top first and packed.
// A size that is negative, zero or too large gives an empty framebuffer that every
// drawing call accepts and ignores.
class Framebuffer {
  public:
    static constexpr int maxSide = 16384;
    static constexpr int64_t maxPixels = int64_t(8192) * 8192;

    Framebuffer() = default;
    Framebuffer(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool isEmpty() const { return pixels_.empty(); }
    int64_t byteCount() const { return int64_t(pixels_.size()) * 4; }

    // Rows of width × 4 bytes; null when empty.
    uint8_t* data() { return isEmpty() ? nullptr : reinterpret_cast<uint8_t*>(pixels_.data()); }
    const uint8_t* data() const {
        return isEmpty() ? nullptr : reinterpret_cast<const uint8_t*>(pixels_.data());
    }
    uint32_t* row(int y) { return pixels_.data() + int64_t(y) * width_; }
    const uint32_t* row(int y) const { return pixels_.data() + int64_t(y) * width_; }

    // Out-of-range reads give a transparent pixel.
    Rgba8 pixel(int x, int y) const;
    void setPixel(int x, int y, Rgba8 value);
    void fill(Rgba8 value);

    // The pixels as an image's bytes: blue, green, red, alpha.
    std::vector<uint8_t> bgraBytes() const;

    static uint32_t pack(Rgba8 p) {
        return uint32_t(p.r) | uint32_t(p.g) << 8 | uint32_t(p.b) << 16 | uint32_t(p.a) << 24;
    }
    static Rgba8 unpack(uint32_t v) {
        return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    }

  private:
    int width_ = 0;
    int height_ = 0;
    // One little-endian word a pixel, so the bytes in memory read r, g, b, a.
    std::vector<uint32_t> pixels_;
};

} // namespace platform
