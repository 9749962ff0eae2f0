#include "hosts/studio/StudioHost.h"

#include "hosts/studio/StudioTimelapse.h"
#include "platform/graphics/BitmapContext.h"

#include <algorithm>
#include <cstring>

namespace dotloom {

// The pictures of some frames before and after a whole-picture operation; its undo
// and redo swap one set for the other.
struct StudioHost::PictureStep {
    std::vector<std::shared_ptr<Frame>> frames;
    std::vector<platform::ImageRef> before;
    std::vector<platform::ImageRef> after;
};

namespace {

bool samePicture(const platform::Image& a, const platform::Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    return std::memcmp(a.pixel(0, 0), b.pixel(0, 0), size_t(a.bytesPerRow() * a.height())) == 0;
}

bool samePictures(const std::vector<platform::ImageRef>& a,
                  const std::vector<platform::ImageRef>& b) {
    for (size_t i = 0; i < a.size(); ++i)
        if (!samePicture(*a[i], *b[i])) return false;
    return true;
}

struct Box {
    int64_t left, top, right, bottom; // right and bottom exclusive
};

// The smallest box holding every visible pixel of `context`, joined to `box`.
std::optional<Box> joinVisible(const platform::BitmapContext& context, std::optional<Box> box) {
    for (int64_t y = 0; y < context.height(); ++y) {
        const uint8_t* row = context.data() + y * context.bytesPerRow();
        for (int64_t x = 0; x < context.width(); ++x) {
            if (row[x * 4 + 3] == 0) continue;
            if (!box) box = Box{x, y, x + 1, y + 1};
            box->left = std::min(box->left, x);
            box->top = std::min(box->top, y);
            box->right = std::max(box->right, x + 1);
            box->bottom = std::max(box->bottom, y + 1);
        }
    }
    return box;
}

} // namespace

void StudioHost::perform(StudioCommand command) {
    switch (command) {
    case StudioCommand::undo:
        undo();
        return;
    case StudioCommand::redo:
        redo();
        return;
    case StudioCommand::zoomIn:
        run([&] { zoomBy(2); });
        return;
    case StudioCommand::zoomOut:
        run([&] { zoomBy(0.5); });
        return;
    case StudioCommand::zoomToFit:
        run([&] {
            widenZoomLimits();
            canvas_->zoomToFit();
        });
        return;
    default:
        run([&] { performImageCommand(command); });
    }
}

void StudioHost::performImageCommand(StudioCommand command) {
    DocumentController& d = doc();
    switch (command) {
    case StudioCommand::flipHorizontally:
        transformAllFrames(
            "Flip Horizontally", [this] { doc().flip(false); }, [this] { doc().flip(false); });
        break;
    case StudioCommand::flipVertically:
        transformAllFrames(
            "Flip Vertically", [this] { doc().flip(true); }, [this] { doc().flip(true); });
        break;
    case StudioCommand::rotateLeft:
        transformAllFrames("Rotate Left", rotation(DocumentController::RotateDirection::left),
                           rotation(DocumentController::RotateDirection::right));
        break;
    case StudioCommand::rotateRight:
        transformAllFrames("Rotate Right", rotation(DocumentController::RotateDirection::right),
                           rotation(DocumentController::RotateDirection::left));
        break;
    case StudioCommand::outline:
        wholePictureStep("Outline", [&] { d.outline(d.toolColorComponents); });
        break;
    case StudioCommand::posterize:
        wholePictureStep("Posterize", [&] { d.posterize(); });
        break;
    case StudioCommand::trim:
        if (frameCount() == 1)
            wholePictureStep("Trim", [&] { d.trimCanvas(); });
        else
            trimAllFrames();
        break;
    case StudioCommand::clear:
        wholePictureStep("Clear", [&] {
            const auto& context = d.context();
            std::memset(context->data(), 0, size_t(context->bytesPerRow() * context->height()));
        });
        break;
    default:
        break;
    }
}

// Outline, posterize and trim keep their own undo as the kit documents it (outline
// and posterize cannot be redone, trim's step is empty). The Studio runs the kit's
// operations with the undo manager disconnected and records the pictures
// before and after as one step of its own, which undo and redo swap. An operation
// that changed nothing leaves no step.
void StudioHost::wholePictureStep(const char* name, const std::function<void()>& operation) {
    pictureStep(name, {frames_.entries[frames_.current].frame}, [&] {
        operation();
        syncCurrentFrame();
    });
}

std::function<void()> StudioHost::rotation(DocumentController::RotateDirection direction) {
    return [this, direction] { doc().rotate(direction); };
}

// Flips and quarter turns have exact inverses, so their step stores no pictures:
// undo runs the inverse on every frame, redo the operation again.
void StudioHost::transformAllFrames(const char* name, const std::function<void()>& forward,
                                    const std::function<void()>& backward) {
    applyToAllFrames(forward);
    undoManager_->beginUndoGrouping();
    registerTransformStep(backward, forward);
    undoManager_->setActionName(name);
    undoManager_->endUndoGrouping();
}

void StudioHost::registerTransformStep(std::function<void()> undo, std::function<void()> redo) {
    // The manager belongs to this host and dies with it, so `this` outlives the step.
    undoManager_->registerUndo([this, undo, redo] {
        applyToAllFrames(undo);
        registerTransformStep(redo, undo);
    });
}

// The kit's operation on every frame in turn, with the kit's own undo steps left
// out (the caller registers one for all frames).
void StudioHost::applyToAllFrames(const std::function<void()>& operation) {
    DocumentController& d = doc();
    syncCurrentFrame();
    d.undoManager.reset();
    for (const auto& entry : frames_.entries) {
        d.setContext(entry.frame->context);
        operation();
        entry.frame->context = d.context();
    }
    d.undoManager = undoManager_;
    d.setContext(frames_.entries[frames_.current].frame->context);
    d.currentOperationPixelPoints.clear();
    showCurrentFrame();
}

// The frames keep one size: all are cut to the box that holds every frame's
// visible pixels.
void StudioHost::trimAllFrames() {
    std::vector<std::shared_ptr<Frame>> frames;
    std::optional<Box> box;
    syncCurrentFrame();
    for (const auto& entry : frames_.entries) {
        frames.push_back(entry.frame);
        box = joinVisible(*entry.frame->context, box);
    }
    if (!box) return;
    pictureStep("Trim", frames, [&] {
        for (const auto& frame : frames) {
            auto trimmed =
                platform::BitmapContext::make(box->right - box->left, box->bottom - box->top);
            if (!trimmed) return;
            trimmed->copyPixels(*frame->context->makeImage(), -box->left, -box->top);
            frame->context = std::move(trimmed);
        }
        doc().setContext(frames_.entries[frames_.current].frame->context);
    });
}

void StudioHost::pictureStep(const char* name, std::vector<std::shared_ptr<Frame>> frames,
                             const std::function<void()>& operation) {
    DocumentController& d = doc();
    if (!d.context()) return;
    syncCurrentFrame();
    auto step = std::make_shared<PictureStep>();
    step->frames = std::move(frames);
    for (const auto& frame : step->frames)
        step->before.push_back(frame->context->makeImage());
    d.undoManager.reset();
    operation();
    d.undoManager = undoManager_;
    d.currentOperationPixelPoints.clear();
    for (const auto& frame : step->frames)
        step->after.push_back(frame->context->makeImage());
    showCurrentFrame();
    if (samePictures(step->before, step->after)) return;
    undoManager_->beginUndoGrouping();
    registerPictureStep(std::move(step), true);
    undoManager_->setActionName(name);
    undoManager_->endUndoGrouping();
}

void StudioHost::registerPictureStep(std::shared_ptr<PictureStep> step, bool towardsBefore) {
    // The manager belongs to this host and dies with it, so `this` outlives the step.
    undoManager_->registerUndo([this, step, towardsBefore] {
        restorePictures(step->frames, towardsBefore ? step->before : step->after);
        registerPictureStep(step, !towardsBefore);
    });
}

void StudioHost::restorePictures(const std::vector<std::shared_ptr<Frame>>& frames,
                                 const std::vector<platform::ImageRef>& pictures) {
    syncCurrentFrame();
    for (size_t i = 0; i < frames.size(); ++i) {
        const platform::Image& picture = *pictures[i];
        auto& context = frames[i]->context;
        if (context->width() != picture.width() || context->height() != picture.height()) {
            auto resized = platform::BitmapContext::make(picture.width(), picture.height());
            if (!resized) continue;
            context = std::move(resized);
        }
        context->copyPixels(picture, 0, 0);
    }
    showCurrentFrame();
}

// A bitmap of another size: the board, the guides and the fit follow it.
void StudioHost::replaceContext(platform::BitmapContextRef context) {
    DocumentController& d = doc();
    d.setContext(std::move(context));
    d.currentOperationPixelPoints.clear();
    canvas_->setSpriteZoomScale(2.0);
    canvas_->makeCheckerboard();
    rebuildGuides();
    d.refresh();
    widenZoomLimits();
    canvas_->zoomToFit();
    widenZoomLimits();
}

// --- Undo and history ---

void StudioHost::undo() {
    run([&] {
        if (undoManager_->canUndo()) doc().undo();
    });
}

void StudioHost::redo() {
    run([&] {
        if (undoManager_->canRedo()) doc().redo();
    });
}

bool StudioHost::canUndo() const {
    return undoManager_->canUndo();
}

bool StudioHost::canRedo() const {
    return undoManager_->canRedo();
}

std::vector<std::string> StudioHost::undoNames() const {
    return undoManager_->undoActionNames();
}

std::vector<std::string> StudioHost::redoNames() const {
    return undoManager_->redoActionNames();
}

void StudioHost::goToHistoryEntry(int64_t entry) {
    run([&] {
        const int64_t total = int64_t(undoManager_->undoCount() + undoManager_->redoCount());
        const int64_t target = std::clamp<int64_t>(entry + 1, 0, total);
        // Each undo removes one undoable step and each redo one redoable step, so
        // both loops end even where a step has no inverse.
        while (int64_t(undoManager_->undoCount()) > target)
            doc().undo();
        while (int64_t(undoManager_->undoCount()) < target && undoManager_->canRedo())
            doc().redo();
    });
}

// --- Sprite ---

bool StudioHost::newSprite(int64_t width, int64_t height) {
    if (width < 1 || height < 1 || width > maximumSpriteSide || height > maximumSpriteSide)
        return false;
    auto context = platform::BitmapContext::make(width, height);
    if (!context) return false;
    FrameList frames;
    frames.entries.push_back({makeFrame(std::move(context)), defaultFrameDuration});
    run([&] {
        timelapse_->clear();
        resetDocument(std::move(frames));
    });
    return true;
}

PixelSize StudioHost::spriteSize() const {
    const auto& context = doc().context();
    return context ? PixelSize{context->width(), context->height()} : PixelSize{0, 0};
}

platform::ImageRef StudioHost::spriteImage() const {
    const auto& context = doc().context();
    return context ? context->makeImage() : nullptr;
}

} // namespace dotloom
