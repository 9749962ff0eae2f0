#pragma once

#include "platform/graphics/Image.h"

#include <cstdint>
#include <span>

namespace dotloom {

// The byte order of a pixel: the browser hands over RGBA, the platform's images
// are BGRA.
enum class ChannelOrder { rgba, bgra };

// A decoded photo as the caller holds it: straight (not premultiplied) 8-bit
// pixels, rows packed top first. Borrowed, never copied.
struct PhotoPixels {
    std::span<const uint8_t> bytes;
    int64_t width = 0;
    int64_t height = 0;
    ChannelOrder order = ChannelOrder::rgba;

    static PhotoPixels of(const platform::Image& image) {
        return {image.bytes(), image.width(), image.height(), ChannelOrder::bgra};
    }

    // A positive size whose pixels are all there.
    bool valid() const {
        return width > 0 && height > 0 && width <= (int64_t(1) << 30) / height &&
               bytes.size() >= size_t(width * height * 4);
    }
};

} // namespace dotloom
