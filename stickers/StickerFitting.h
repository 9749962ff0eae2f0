#pragma once

#include "platform/animation/Animation.h"
#include "stickers/StickerRules.h"

#include <optional>
#include <string>

// Fitting a sprite to a sticker's pixel size: enlarged by the largest whole number
// that fits, with hard pixel edges, centred on a clear canvas. Never a scale that
// is not a whole number, so every sprite pixel stays a square of equal pixels.
namespace dotloom::stickers {

// Where a sprite lands on a sticker: the whole-number scale, the canvas, and the
// enlarged sprite's top-left corner on it.
struct Placement {
    int scale = 0;
    int64_t canvasWidth = 0, canvasHeight = 0;
    int64_t left = 0, top = 0;
};

// The placement of a width × height sprite in a box of boxWidth × boxHeight. With
// SizeRule::exact the canvas is the box; with oneSideExact the canvas keeps the
// enlarged sprite's shorter side and pads the longer one to the box. Absent when
// the sprite is larger than the box.
std::optional<Placement> placeSprite(int64_t width, int64_t height, int64_t boxWidth,
                                     int64_t boxHeight, SizeRule rule);

// The one-line reason a sprite does not fit, naming the largest size that does.
std::string tooLargeMessage(int64_t width, int64_t height, int64_t boxWidth, int64_t boxHeight);

// `sprite` drawn at `placement`: the canvas clear but for the enlarged sprite.
platform::ImageRef fitImage(const platform::Image& sprite, const Placement& placement);

struct FitResult {
    std::optional<platform::Animation> animation; // every frame fitted, durations kept
    std::string error;
};

// Every frame of `sprite` fitted to the box (a target's size, or a tray icon's).
FitResult fitAnimation(const platform::Animation& sprite, int64_t boxWidth, int64_t boxHeight,
                       SizeRule rule);
FitResult fitSticker(const platform::Animation& sprite, const StickerRules& rules);

} // namespace dotloom::stickers
