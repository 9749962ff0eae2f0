/*
 * Keeps device pixels one packed word each, and reads, writes, fills and exports them; coordinates
 * outside the frame are ignored.
 */
#include "platform/ui/Framebuffer.h"

#include <algorithm>
#include <bit>

namespace platform {

// `pack` puts red in the low byte, so only on a little-endian machine do the bytes in memory read
// r, g, b, a.
static_assert(std::endian::native == std::endian::little,
              "framebuffer words are packed for little-endian memory");

Framebuffer::Framebuffer(int width, int height) {
    // An invalid size returns early, leaving width, height and the pixel store at zero and empty.
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) return;
    // The product is taken in 64 bits: 16384 × 16384 passes the side check but exceeds maxPixels.
    if (int64_t(width) * height > maxPixels) return;
    width_ = width;
    height_ = height;
    // Every pixel starts as zero, which is transparent black.
    pixels_.assign(size_t(width) * size_t(height), 0);
}

Rgba8 Framebuffer::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    return unpack(row(y)[x]);
}

void Framebuffer::setPixel(int x, int y, Rgba8 value) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    row(y)[x] = pack(value);
}

void Framebuffer::fill(Rgba8 value) {
    std::fill(pixels_.begin(), pixels_.end(), pack(value));
}

// An empty framebuffer gives no bytes.
std::vector<uint8_t> Framebuffer::bgraBytes() const {
    std::vector<uint8_t> bytes(pixels_.size() * 4);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        Rgba8 p = unpack(pixels_[i]);
        bytes[i * 4 + 0] = p.b;
        bytes[i * 4 + 1] = p.g;
        bytes[i * 4 + 2] = p.r;
        bytes[i * 4 + 3] = p.a;
    }
    return bytes;
}

} // namespace platform
