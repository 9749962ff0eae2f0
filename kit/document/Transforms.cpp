/*
 * Moves, flips and rotates the whole bitmap, each registering an undo step whose closure calls the
 * same method with the opposite argument. A move draws from a snapshot taken beforehand. Its
 * offsets are first rounded to whole pixels and bounded.
 */
#include "kit/document/BitmapTransforms.h"
#include "kit/document/DocumentController.h"

#include <cmath>

namespace dotloom {

namespace {

// Offsets arrive as doubles; callers pass whole numbers. Beyond `limit` every
// copy lies off the bitmap whatever the exact value, so the offset is held there.
std::optional<int64_t> wholePixels(double offset, int64_t limit) {
    // A NaN or infinite offset yields nothing, and move then leaves the bitmap alone.
    if (!std::isfinite(offset)) return std::nullopt;
    const double rounded = std::round(offset);
    if (rounded > double(limit)) return limit;
    if (rounded < -double(limit)) return -limit;
    return static_cast<int64_t>(rounded);
}

} // namespace

void DocumentController::move(platform::Size deltaPoint) {
    // Without a snapshot there is nothing to draw from, because the moved pixels come from the
    // snapshot, not the current bitmap.
    if (!context_ || !moveSnapshot_) return;
    const platform::Image& sprite = *moveSnapshot_;
    const int64_t limit =
        2 * (context_->width() + context_->height() + sprite.width() + sprite.height());
    const auto dx = wholePixels(deltaPoint.width, limit);
    const auto dy = wholePixels(deltaPoint.height, limit);
    if (!dx || !dy) return;
    moveWrapped(*context_, sprite, *dx, *dy);
}

void DocumentController::undoableMove(platform::Size deltaPoint) {
    if (!context_) return;
    setMoveSnapshot(context_->makeImage());
    move(deltaPoint);
    // The step keeps the unrounded delta, negated. std::round rounds halves away from zero, so 2.5
    // moves 3 and its undo, −2.5, moves −3.
    const platform::Size back{-deltaPoint.width, -deltaPoint.height};
    registerStep("Move", [back](DocumentController& controller) { controller.undoableMove(back); });
}

void DocumentController::flip(bool vertically) {
    if (!context_) return;
    flipPixels(*context_, vertically);
    registerStep(vertically ? "Flip Vertically" : "Flip Horizontally",
                 [vertically](DocumentController& controller) {
                     controller.flip(vertically);
                     controller.refresh();
                 });
    refresh();
}

void DocumentController::rotate(RotateDirection direction) {
    if (!context_) return;
    // rotatePixels is given this copy beside the bitmap it writes.
    const platform::ImageRef snapshot = context_->makeImage();
    rotatePixels(*context_, *snapshot, direction == RotateDirection::right);
    const RotateDirection back =
        direction == RotateDirection::right ? RotateDirection::left : RotateDirection::right;
    registerStep(direction == RotateDirection::left ? "Rotate Left" : "Rotate Right",
                 [back](DocumentController& controller) {
                     controller.rotate(back);
                     controller.refresh();
                 });
    refresh();
}

} // namespace dotloom
