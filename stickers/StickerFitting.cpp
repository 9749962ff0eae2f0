/*
 * Enlarges a pixel sprite by a whole-number factor into a sticker's box. placeSprite picks the
 * largest integer scale that fits both sides and centres the result on a canvas. fitImage paints
 * each pixel as a scale-by-scale block of that canvas. fitAnimation applies one placement to every
 * frame, refusing empty sprites, sprites larger than the box and frames of different sizes.
 */
#include "stickers/StickerFitting.h"

#include <algorithm>
#include <cstring>

namespace dotloom::stickers {

std::optional<Placement> placeSprite(int64_t width, int64_t height, int64_t boxWidth,
                                     int64_t boxHeight, SizeRule rule) {
    // An integer scale can't shrink a sprite larger than the box, so such a sprite is refused
    // rather than cropped.
    if (width < 1 || height < 1 || width > boxWidth || height > boxHeight) return std::nullopt;
    // Integer division keeps the scale whole: a 100x60 sprite in a 512x512 box gives min(5, 8) =
    // 5, filling 500x300.
    const int64_t scale = std::min(boxWidth / width, boxHeight / height);
    Placement placement{int(scale), boxWidth, boxHeight, 0, 0};
    if (rule == SizeRule::oneSideExact) {
        // The longer enlarged side is padded to the box; the shorter one stays.
        if (width >= height)
            placement.canvasHeight = height * scale;
        else
            placement.canvasWidth = width * scale;
    }
    // Centring: the 100x60 sprite at scale 5 in a 512x512 box lands at left 6 and top 106; under
    // oneSideExact the canvas is 512x300, so top is 0.
    placement.left = (placement.canvasWidth - width * scale) / 2;
    placement.top = (placement.canvasHeight - height * scale) / 2;
    return placement;
}

std::string tooLargeMessage(int64_t width, int64_t height, int64_t boxWidth, int64_t boxHeight) {
    return "the sprite is " + std::to_string(width) + "x" + std::to_string(height) +
           ", larger than the sticker's " + std::to_string(boxWidth) + "x" +
           std::to_string(boxHeight) + ": the largest sprite that fits is " +
           std::to_string(boxWidth) + "x" + std::to_string(boxHeight);
}

// Written row by row: each output byte is stored once (the clear margins by the
// allocation, the sprite's rows by filling), which keeps fitting close to the
// cost of copying the finished picture.
platform::ImageRef fitImage(const platform::Image& sprite, const Placement& placement) {
    const int64_t rowBytes = placement.canvasWidth * 4;
    // Zero bytes from the start, so the margins around the sprite are never written.
    std::vector<uint8_t> canvas(size_t(rowBytes * placement.canvasHeight));
    const int scale = placement.scale;
    std::vector<uint32_t> pixels(size_t(sprite.width()));
    for (int64_t y = 0; y < sprite.height(); ++y) {
        // Each source row is copied once into a buffer, then each pixel is written scale times
        // across, and the row scale times down.
        std::memcpy(pixels.data(), sprite.pixel(0, y), size_t(sprite.bytesPerRow()));
        for (int repeat = 0; repeat < scale; ++repeat) {
            // A block's rows start at top + y*scale; at scale 5, source row 2 fills canvas rows
            // top+10 to top+14.
            uint8_t* row = canvas.data() + (placement.top + y * scale + repeat) * rowBytes;
            uint32_t* out = reinterpret_cast<uint32_t*>(row) + placement.left;
            for (uint32_t pixel : pixels) {
                std::fill_n(out, scale, pixel);
                out += scale;
            }
        }
    }
    return platform::Image::make(placement.canvasWidth, placement.canvasHeight, std::move(canvas));
}

FitResult fitAnimation(const platform::Animation& sprite, int64_t boxWidth, int64_t boxHeight,
                       SizeRule rule) {
    // The first frame must exist and hold an image before the sprite's size is read.
    if (sprite.frames.empty() || !sprite.frames.front().image) return {std::nullopt, "no picture"};
    const int64_t width = sprite.width(), height = sprite.height();
    const std::optional<Placement> placement =
        placeSprite(width, height, boxWidth, boxHeight, rule);
    if (!placement) return {std::nullopt, tooLargeMessage(width, height, boxWidth, boxHeight)};
    platform::Animation fitted;
    for (const platform::AnimationFrame& frame : sprite.frames) {
        // Every frame must have the sprite's size, since one placement serves them all; frame
        // durations carry over unchanged.
        if (!frame.image || frame.image->width() != width || frame.image->height() != height)
            return {std::nullopt, "the frames are not all one size"};
        fitted.frames.push_back({fitImage(*frame.image, *placement), frame.durationMs});
    }
    return {std::move(fitted), {}};
}

FitResult fitSticker(const platform::Animation& sprite, const StickerRules& rules) {
    // Fits a sprite to the target's sticker box under the target's size rule.
    return fitAnimation(sprite, rules.width, rules.height, rules.sizeRule);
}

} // namespace dotloom::stickers
