/*
 * Builds and edits the Sprite value. The factories check each side and the frame count, copy
 * pixels into new bitmaps and wrap each in a Frame with a process-wide id. Edits work on the
 * `entries_` list and the `current_` index and keep `current_` inside the list. Because entries
 * hold shared pointers, Sprite copies share frames, and `indexOf` and `bytesNotIn` compare sprites
 * by frame id.
 */
#include "hosts/studio/Sprite.h"

#include <algorithm>
#include <atomic>

namespace dotloom {

namespace {

// Both ends are included, so sides 1 and 256 pass and 0 or 257 fail.
bool fits(int64_t side) {
    return side >= 1 && side <= Sprite::maximumSide;
}

// A duration out of range falls back rather than failing, so a frame of 0 ms or 70000 ms is read
// as 125 ms.
int durationOrDefault(int milliseconds) {
    return milliseconds >= Sprite::minimumFrameDuration &&
                   milliseconds <= Sprite::maximumFrameDuration
               ? milliseconds
               : Sprite::defaultFrameDuration;
}

} // namespace

std::shared_ptr<Frame> Frame::make(platform::BitmapContextRef context) {
    // Pre-increment makes the first id 1, so no frame gets the default id 0; the atomic keeps ids
    // unique across threads.
    static std::atomic<uint64_t> lastId{0};
    return std::make_shared<Frame>(Frame{++lastId, std::move(context)});
}

std::optional<Sprite> Sprite::blank(int64_t width, int64_t height) {
    if (!fits(width) || !fits(height)) return std::nullopt;
    auto context = platform::BitmapContext::make(width, height);
    if (!context) return std::nullopt;
    Sprite sprite;
    sprite.entries_.push_back({Frame::make(std::move(context)), defaultFrameDuration});
    return sprite;
}

std::optional<Sprite> Sprite::fromAnimation(const platform::Animation& animation) {
    // One bad frame rejects the whole animation, so a sprite is never half built.
    if (animation.frames.empty() || animation.frames.size() > maximumFrames) return std::nullopt;
    Sprite sprite;
    for (const auto& frame : animation.frames) {
        const platform::Image& image = *frame.image;
        if (!fits(image.width()) || !fits(image.height()) || image.width() != animation.width() ||
            image.height() != animation.height())
            return std::nullopt;
        auto context = platform::BitmapContext::make(image.width(), image.height());
        if (!context) return std::nullopt;
        // The pixels are copied into a new bitmap, so later edits never touch the animation's
        // images.
        context->copyPixels(image, 0, 0);
        sprite.entries_.push_back(
            {Frame::make(std::move(context)), durationOrDefault(frame.durationMs)});
    }
    return sprite;
}

PixelSize Sprite::size() const {
    const auto& context = currentFrame()->context;
    return {context->width(), context->height()};
}

platform::Animation Sprite::animation() const {
    platform::Animation animation;
    for (const auto& entry : entries_)
        animation.frames.push_back({entry.frame->context->makeImage(), entry.durationMs});
    return animation;
}

// Frames are matched by id, so a frame both sprites hold costs nothing; a step that only adds one
// frame costs just that frame's bytes.
size_t Sprite::bytesNotIn(const Sprite& other) const {
    size_t bytes = 0;
    for (const auto& entry : entries_)
        if (!other.indexOf(entry.frame->id)) bytes += entry.frame->bytes();
    return bytes;
}

std::optional<size_t> Sprite::indexOf(uint64_t id) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].frame->id == id) return i;
    return std::nullopt;
}

bool Sprite::insertAfterCurrent(platform::BitmapContextRef context, int durationMs) {
    if (!context) return false;
    // `current_` moves first, so the insert lands just after the old current frame: current 1 of 3
    // inserts at 2, which then becomes current. A null bitmap returns before this, leaving the
    // sprite unchanged.
    current_ += 1;
    entries_.insert(entries_.begin() + std::ptrdiff_t(current_),
                    FrameEntry{Frame::make(std::move(context)), durationMs});
    return true;
}

bool Sprite::addFrame() {
    const PixelSize s = size();
    // `&&` checks the frame limit before a bitmap is made.
    return canGrow() && insertAfterCurrent(platform::BitmapContext::make(s.width, s.height),
                                           defaultFrameDuration);
}

bool Sprite::duplicateFrame() {
    if (!canGrow()) return false;
    const auto& context = currentFrame()->context;
    auto copy = platform::BitmapContext::make(context->width(), context->height());
    if (!copy) return false;
    copy->copyPixels(*context->makeImage(), 0, 0);
    return insertAfterCurrent(std::move(copy), entries_[current_].durationMs);
}

bool Sprite::deleteFrame() {
    if (entries_.size() < 2) return false;
    entries_.erase(entries_.begin() + std::ptrdiff_t(current_));
    // Erasing keeps the same index, which now holds the next frame; deleting the last of 3 (index
    // 2) leaves index 2 past the end, so it drops to 1.
    current_ = std::min(current_, entries_.size() - 1);
    return true;
}

bool Sprite::selectFrame(size_t index) {
    if (index >= entries_.size()) return false;
    current_ = index;
    return true;
}

bool Sprite::moveFrame(size_t from, size_t to) {
    if (from >= entries_.size() || to >= entries_.size() || from == to) return false;
    // The current frame is remembered by id because erase and insert shift positions. With A B C
    // D, current C, moving 0 to 3 gives B C D A, so current becomes 1.
    const uint64_t currentId = currentFrame()->id;
    const FrameEntry moved = entries_[from];
    entries_.erase(entries_.begin() + std::ptrdiff_t(from));
    entries_.insert(entries_.begin() + std::ptrdiff_t(to), moved);
    // The frame is still held after the move, so `indexOf` always finds it.
    current_ = *indexOf(currentId);
    return true;
}

bool Sprite::setFrameDuration(int milliseconds) {
    if (milliseconds < minimumFrameDuration || milliseconds > maximumFrameDuration) return false;
    entries_[current_].durationMs = milliseconds;
    return true;
}

void Sprite::setCurrentContext(platform::BitmapContextRef context) {
    // The bitmap is swapped on the shared Frame, so every Sprite copy holding this frame sees the
    // new one.
    entries_[current_].frame->context = std::move(context);
}

} // namespace dotloom
