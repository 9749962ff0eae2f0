#include "hosts/studio/StudioHost.h"

#include "hosts/studio/StudioTimelapse.h"
#include "platform/graphics/BitmapContext.h"

#include <algorithm>
#include <cstring>

namespace dotloom {

// The frame list before and after a change of the frames themselves (which, in
// what order, with what durations, which is current); undo and redo swap them.
// The frames' pixels are shared, not copied: by the time such a step is undone,
// every later edit of those pixels has been undone too.
struct StudioHost::FramesStep {
    FrameList before;
    FrameList after;
};

namespace {

int durationOrDefault(int milliseconds) {
    return milliseconds >= StudioHost::minimumFrameDuration &&
                   milliseconds <= StudioHost::maximumFrameDuration
               ? milliseconds
               : StudioHost::defaultFrameDuration;
}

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

std::shared_ptr<StudioHost::Frame> StudioHost::makeFrame(platform::BitmapContextRef context) {
    return std::make_shared<Frame>(Frame{nextFrameId_++, std::move(context)});
}

int StudioHost::frameDuration(size_t index) const {
    return index < frameCount() ? frames_.entries[index].durationMs : 0;
}

platform::ImageRef StudioHost::frameImage(size_t index) const {
    if (index >= frameCount()) return nullptr;
    if (index == frames_.current) return spriteImage();
    return frames_.entries[index].frame->context->makeImage();
}

// --- Showing the current frame ---

// The kit may give the document a new bitmap (trim, rotate); the frame keeps it.
void StudioHost::syncCurrentFrame() {
    if (canvas_ && !frames_.entries.empty())
        frames_.entries[frames_.current].frame->context = doc().context();
}

void StudioHost::showCurrentFrame() {
    const auto& frame = frames_.entries[frames_.current].frame;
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
    undoManager_->setGroupMark(frame->id);
    updateOnionSkin();
}

void StudioHost::showFrames(FrameList frames) {
    syncCurrentFrame();
    frames_ = std::move(frames);
    showCurrentFrame();
}

// Undo and redo first go back to the frame a step was made on. A frame that is
// not in the list (the step itself brings it back) is left for the step.
void StudioHost::bringBackFrame(uint64_t id) {
    for (size_t i = 0; i < frames_.entries.size(); ++i) {
        if (frames_.entries[i].frame->id != id) continue;
        if (i == frames_.current) return;
        syncCurrentFrame();
        frames_.current = i;
        showCurrentFrame();
        return;
    }
}

// A stroke in progress belongs to the frame it began on.
bool StudioHost::canChangeFrames() const {
    return canvas_ && touchesDown_.empty();
}

// --- Frame steps ---

bool StudioHost::changeFrames(const char* name, FrameList after) {
    syncCurrentFrame();
    auto step = std::make_shared<FramesStep>(FramesStep{frames_, std::move(after)});
    run([&] {
        showFrames(step->after);
        undoManager_->beginUndoGrouping();
        registerFramesStep(step, true);
        undoManager_->setActionName(name);
        undoManager_->endUndoGrouping();
    });
    return true;
}

void StudioHost::registerFramesStep(std::shared_ptr<FramesStep> step, bool towardsBefore) {
    // The manager belongs to this host and dies with it, so `this` outlives the step.
    undoManager_->registerUndo([this, step, towardsBefore] {
        showFrames(towardsBefore ? step->before : step->after);
        registerFramesStep(step, !towardsBefore);
    });
}

bool StudioHost::addFrame() {
    if (!canChangeFrames() || frameCount() >= maximumFrames) return false;
    const PixelSize size = spriteSize();
    auto context = platform::BitmapContext::make(size.width, size.height);
    if (!context) return false;
    FrameList after = frames_;
    after.current = frames_.current + 1;
    after.entries.insert(after.entries.begin() + std::ptrdiff_t(after.current),
                         FrameEntry{makeFrame(std::move(context)), defaultFrameDuration});
    return changeFrames("Add Frame", std::move(after));
}

bool StudioHost::duplicateFrame() {
    if (!canChangeFrames() || frameCount() >= maximumFrames) return false;
    const PixelSize size = spriteSize();
    auto context = platform::BitmapContext::make(size.width, size.height);
    if (!context) return false;
    context->copyPixels(*spriteImage(), 0, 0);
    FrameList after = frames_;
    after.current = frames_.current + 1;
    after.entries.insert(
        after.entries.begin() + std::ptrdiff_t(after.current),
        FrameEntry{makeFrame(std::move(context)), frames_.entries[frames_.current].durationMs});
    return changeFrames("Duplicate Frame", std::move(after));
}

bool StudioHost::deleteFrame() {
    if (!canChangeFrames() || frameCount() < 2) return false;
    FrameList after = frames_;
    after.entries.erase(after.entries.begin() + std::ptrdiff_t(frames_.current));
    after.current = std::min(frames_.current, after.entries.size() - 1);
    return changeFrames("Delete Frame", std::move(after));
}

bool StudioHost::selectFrame(size_t index) {
    if (!canChangeFrames() || index >= frameCount()) return false;
    if (index == frames_.current) return true; // nothing to change, no step
    FrameList after = frames_;
    after.current = index;
    return changeFrames("Select Frame", std::move(after));
}

bool StudioHost::nextFrame() {
    return frameCount() > 1 && selectFrame((frames_.current + 1) % frameCount());
}

bool StudioHost::previousFrame() {
    return frameCount() > 1 && selectFrame((frames_.current + frameCount() - 1) % frameCount());
}

bool StudioHost::moveFrame(size_t from, size_t to) {
    if (!canChangeFrames() || from >= frameCount() || to >= frameCount() || from == to)
        return false;
    FrameList after = frames_;
    const FrameEntry moved = after.entries[from];
    after.entries.erase(after.entries.begin() + std::ptrdiff_t(from));
    after.entries.insert(after.entries.begin() + std::ptrdiff_t(to), moved);
    const auto& current = frames_.entries[frames_.current].frame;
    for (size_t i = 0; i < after.entries.size(); ++i)
        if (after.entries[i].frame == current) after.current = i;
    return changeFrames("Move Frame", std::move(after));
}

bool StudioHost::setFrameDuration(int milliseconds) {
    if (!canChangeFrames() || milliseconds < minimumFrameDuration ||
        milliseconds > maximumFrameDuration)
        return false;
    if (frames_.entries[frames_.current].durationMs == milliseconds) return true;
    FrameList after = frames_;
    after.entries[after.current].durationMs = milliseconds;
    return changeFrames("Frame Duration", std::move(after));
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
    const size_t i = frames_.current;
    platform::ImageRef under;
    if (onionNext_ && i + 1 < frameCount())
        under = frames_.entries[i + 1].frame->context->makeImage();
    if (onionPrevious_ && i > 0) {
        auto previous = frames_.entries[i - 1].frame->context->makeImage();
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
        animation.frames.push_back({frameImage(i), frames_.entries[i].durationMs});
    return animation;
}

std::optional<StudioHost::FrameList> StudioHost::framesOf(const platform::Animation& animation) {
    const auto fits = [](int64_t side) { return side >= 1 && side <= maximumSpriteSide; };
    if (animation.frames.empty() || animation.frames.size() > maximumFrames) return std::nullopt;
    FrameList list;
    for (const auto& frame : animation.frames) {
        const platform::Image& image = *frame.image;
        if (!fits(image.width()) || !fits(image.height()) || image.width() != animation.width() ||
            image.height() != animation.height())
            return std::nullopt;
        auto context = platform::BitmapContext::make(image.width(), image.height());
        if (!context) return std::nullopt;
        context->copyPixels(image, 0, 0);
        list.entries.push_back(
            {makeFrame(std::move(context)), durationOrDefault(frame.durationMs)});
    }
    return list;
}

bool StudioHost::openAnimation(const platform::Animation& animation) {
    if (!canChangeFrames()) return false;
    auto frames = framesOf(animation);
    return frames && changeFrames("Open", std::move(*frames));
}

bool StudioHost::restoreAnimation(const platform::Animation& animation) {
    auto frames = framesOf(animation);
    if (!frames) return false;
    run([&] { resetDocument(std::move(*frames)); });
    return true;
}

// A document with no history: the board and the fit start afresh.
void StudioHost::resetDocument(FrameList frames) {
    undoManager_->removeAllActions();
    frames_ = std::move(frames);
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
