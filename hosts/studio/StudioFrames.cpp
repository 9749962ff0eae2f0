#include "hosts/studio/StudioHost.h"

#include "hosts/studio/StudioTimelapse.h"
#include "platform/graphics/BitmapContext.h"

#include <algorithm>
#include <cstring>

namespace dotloom {

namespace {

// `over` drawn over `under`, both the same size.
platform::ImageRef layered(const platform::ImageRef& under, const platform::ImageRef& over) {
    auto context = platform::BitmapContext::make(under->width(), under->height());
    if (!context) return over;
    context->copyPixels(*under, 0, 0);
    context->drawImage(*over, context->bounds());
    return context->makeImage();
}

// `picture` with every pixel cleared where `cover` is opaque (both one size).
platform::ImageRef outsideOpaque(const platform::Image& picture,
                                 const platform::BitmapContext& cover) {
    std::vector<uint8_t> bytes(picture.bytes().begin(), picture.bytes().end());
    for (int64_t y = 0; y < picture.height(); ++y) {
        const uint8_t* over = cover.data() + y * cover.bytesPerRow();
        uint8_t* row = bytes.data() + y * picture.bytesPerRow();
        for (int64_t x = 0; x < picture.width(); ++x)
            if (over[x * 4 + 3] == 255) std::memset(row + x * 4, 0, 4);
    }
    return platform::Image::make(picture.width(), picture.height(), std::move(bytes));
}

bool samePicture(const platform::Image& a, const platform::Image& b) {
    return a.width() == b.width() && a.height() == b.height() &&
           std::memcmp(a.pixel(0, 0), b.pixel(0, 0), size_t(a.bytesPerRow() * a.height())) == 0;
}

} // namespace

int StudioHost::frameDuration(size_t index) const {
    return index < frameCount() ? sprite_.entry(index).durationMs : 0;
}

platform::ImageRef StudioHost::frameImage(size_t index) const {
    if (index >= frameCount()) return nullptr;
    if (index == sprite_.current()) return spriteImage();
    return sprite_.entry(index).frame->context->makeImage();
}

// --- Showing the current frame ---

// The kit may give the document a new bitmap (trim, rotate); the frame keeps it.
void StudioHost::syncCurrentFrame() {
    if (canvas_) sprite_.setCurrentContext(doc().context());
}

void StudioHost::showCurrentFrame() {
    const auto& frame = sprite_.currentFrame();
    DocumentController& d = doc();
    const PixelSize size{frame->context->width(), frame->context->height()};
    if (size != shownSize_) {
        shownSize_ = size;
        replaceContext(frame->context);
    } else {
        if (d.context() != frame->context) d.setContext(frame->context);
        d.currentOperationPixelPoints.clear();
        d.refresh();
    }
    // Whatever is registered from now on was done on this frame.
    history_.markFrame(frame->id);
    updateOnionSkin();
}

void StudioHost::showSprite(Sprite sprite) {
    syncCurrentFrame();
    sprite_ = std::move(sprite);
    showCurrentFrame();
}

// Undo and redo first go back to the frame a step was made on. A frame that is
// not in the sprite (the step itself brings it back) is left for the step.
void StudioHost::bringBackFrame(uint64_t id) {
    const auto index = sprite_.indexOf(id);
    if (!index || *index == sprite_.current()) return;
    syncCurrentFrame();
    sprite_.selectFrame(*index);
    showCurrentFrame();
}

// A stroke in progress belongs to the frame it began on.
bool StudioHost::canChangeFrames() const {
    return canvas_ && touchesDown_.empty();
}

// --- Frame steps ---

// The step keeps the sprite from the other side of the change (which frames, in
// what order, with what durations, which is current) and swaps it with the
// present one. The frames' pixels are shared, not copied: by the time such a step
// is undone, every later edit of those pixels has been undone too. What it costs
// are the frames only one side holds.
bool StudioHost::changeFrames(const char* name, Sprite after) {
    syncCurrentFrame();
    const size_t bytes = sizeof(Sprite) + sprite_.bytesNotIn(after) + after.bytesNotIn(sprite_);
    auto kept = std::make_shared<Sprite>(sprite_);
    run([&] {
        showSprite(std::move(after));
        history_.registerSwap(
            name,
            [this, kept] {
                syncCurrentFrame();
                Sprite present = sprite_;
                showSprite(std::move(*kept));
                *kept = std::move(present);
            },
            bytes);
    });
    return true;
}

// Each edit is tried on a copy, which becomes the sprite when the edit can be done.
Sprite StudioHost::editableSprite() {
    syncCurrentFrame();
    return sprite_;
}

bool StudioHost::addFrame() {
    if (!canChangeFrames()) return false;
    Sprite after = editableSprite();
    return after.addFrame() && changeFrames("Add Frame", std::move(after));
}

bool StudioHost::duplicateFrame() {
    if (!canChangeFrames()) return false;
    Sprite after = editableSprite();
    return after.duplicateFrame() && changeFrames("Duplicate Frame", std::move(after));
}

bool StudioHost::deleteFrame() {
    if (!canChangeFrames()) return false;
    Sprite after = editableSprite();
    return after.deleteFrame() && changeFrames("Delete Frame", std::move(after));
}

bool StudioHost::selectFrame(size_t index) {
    if (!canChangeFrames() || index >= frameCount()) return false;
    // Choosing a frame changes no picture: no step, no timelapse picture.
    if (index == sprite_.current()) return true;
    run([&] {
        syncCurrentFrame();
        sprite_.selectFrame(index);
        showCurrentFrame();
    });
    return true;
}

bool StudioHost::nextFrame() {
    return frameCount() > 1 && selectFrame((sprite_.current() + 1) % frameCount());
}

bool StudioHost::previousFrame() {
    return frameCount() > 1 && selectFrame((sprite_.current() + frameCount() - 1) % frameCount());
}

bool StudioHost::moveFrame(size_t from, size_t to) {
    if (!canChangeFrames()) return false;
    Sprite after = editableSprite();
    return after.moveFrame(from, to) && changeFrames("Move Frame", std::move(after));
}

bool StudioHost::setFrameDuration(int milliseconds) {
    if (!canChangeFrames() || milliseconds < minimumFrameDuration ||
        milliseconds > maximumFrameDuration)
        return false;
    if (sprite_.entry(sprite_.current()).durationMs == milliseconds) return true;
    Sprite after = editableSprite();
    return after.setFrameDuration(milliseconds) && changeFrames("Frame Duration", std::move(after));
}

// --- Onion skin ---

void StudioHost::setOnionSkin(bool previous, bool next) {
    run([&] {
        onionPrevious_ = previous;
        onionNext_ = next;
        updateOnionSkin();
    });
}

// The neighbours as one picture, the previous frame over the next, left out where
// the current frame is opaque: nothing of it would show there, and clear pixels
// cost the renderer nothing. Kept as it is when nothing changed, so the canvas
// redraws only for a real change.
void StudioHost::updateOnionSkin() {
    if (!canvas_) return;
    const size_t i = sprite_.current();
    platform::ImageRef under;
    if (onionNext_ && i + 1 < frameCount())
        under = sprite_.entry(i + 1).frame->context->makeImage();
    if (onionPrevious_ && i > 0) {
        auto previous = sprite_.entry(i - 1).frame->context->makeImage();
        under = under ? layered(under, previous) : previous;
    }
    if (under) under = outsideOpaque(*under, *doc().context());
    const auto& shown = canvas_->onionSkinView;
    if (under && shown && shown->image() && samePicture(*shown->image(), *under)) return;
    canvas_->setOnionSkin(std::move(under));
}

// --- Whole animations ---

platform::Animation StudioHost::animation() const {
    platform::Animation animation;
    for (size_t i = 0; i < frameCount(); ++i)
        animation.frames.push_back({frameImage(i), sprite_.entry(i).durationMs});
    return animation;
}

bool StudioHost::openAnimation(const platform::Animation& animation, const char* stepName) {
    if (!canChangeFrames()) return false;
    auto sprite = Sprite::fromAnimation(animation);
    return sprite && changeFrames(stepName, std::move(*sprite));
}

bool StudioHost::restoreAnimation(const platform::Animation& animation) {
    auto sprite = Sprite::fromAnimation(animation);
    if (!sprite) return false;
    run([&] { resetDocument(std::move(*sprite)); });
    return true;
}

// A document with no history: the board and the fit start afresh.
void StudioHost::resetDocument(Sprite sprite) {
    history_.clear();
    sprite_ = std::move(sprite);
    shownSize_ = {0, 0};
    showCurrentFrame();
}

// --- Timelapse ---

void StudioHost::restoreTimelapse(std::vector<platform::ImageRef> pictures) {
    run([&] { timelapse_->restore(std::move(pictures)); });
}

// After each step, undo and redo: the picture for the timelapse, and the onion
// skin for the current frame's new pixels.
void StudioHost::historyChanged() {
    if (const auto& context = doc().context()) timelapse_->record(context->makeImage());
    if (canvas_ && canvas_->onionSkinView) updateOnionSkin();
}

} // namespace dotloom
