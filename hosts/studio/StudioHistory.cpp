#include "hosts/studio/StudioHost.h"

#include "platform/graphics/BitmapContext.h"

#include <algorithm>
#include <cstring>

namespace dotloom {

// The picture before and after a whole-picture operation; its undo and redo swap
// one for the other.
struct StudioHost::PictureStep {
    platform::ImageRef before;
    platform::ImageRef after;
};

namespace {

bool samePicture(const platform::Image& a, const platform::Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    return std::memcmp(a.pixel(0, 0), b.pixel(0, 0), size_t(a.bytesPerRow() * a.height())) == 0;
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
        namedStep("Flip Horizontally", [&] { d.flip(false); });
        break;
    case StudioCommand::flipVertically:
        namedStep("Flip Vertically", [&] { d.flip(true); });
        break;
    case StudioCommand::rotateLeft:
        namedStep("Rotate Left", [&] { d.rotate(DocumentController::RotateDirection::left); });
        break;
    case StudioCommand::rotateRight:
        namedStep("Rotate Right", [&] { d.rotate(DocumentController::RotateDirection::right); });
        break;
    case StudioCommand::outline:
        wholePictureStep("Outline", [&] { d.outline(d.toolColorComponents); });
        break;
    case StudioCommand::posterize:
        wholePictureStep("Posterize", [&] { d.posterize(); });
        break;
    case StudioCommand::trim:
        wholePictureStep("Trim", [&] { d.trimCanvas(); });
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

// A kit operation that is undoable and redoable as it is: one group, named here in
// case the kit left it unnamed (the kit's own name, set later, wins).
void StudioHost::namedStep(const char* name, const std::function<void()>& operation) {
    undoManager_->beginUndoGrouping();
    undoManager_->setActionName(name);
    operation();
    undoManager_->endUndoGrouping();
}

// Outline, posterize and trim keep their own undo as the kit documents it (outline
// and posterize cannot be redone, trim's step is empty). The Studio runs them with
// the undo manager disconnected and records the whole picture before and after as
// one step of its own, which undo and redo swap. An operation that changed nothing
// leaves no step.
void StudioHost::wholePictureStep(const char* name, const std::function<void()>& operation) {
    DocumentController& d = doc();
    if (!d.context()) return;
    auto step = std::make_shared<PictureStep>();
    step->before = d.context()->makeImage();
    d.undoManager.reset();
    operation();
    d.undoManager = undoManager_;
    d.currentOperationPixelPoints.clear();
    step->after = d.context()->makeImage();
    d.refresh();
    if (step->after->width() != step->before->width() ||
        step->after->height() != step->before->height()) {
        // The kit re-fitted the trimmed sprite; the guides and zoom range follow.
        rebuildGuides();
        widenZoomLimits();
    }
    if (samePicture(*step->before, *step->after)) return;
    undoManager_->beginUndoGrouping();
    registerPictureStep(std::move(step), true);
    undoManager_->setActionName(name);
    undoManager_->endUndoGrouping();
}

void StudioHost::registerPictureStep(std::shared_ptr<PictureStep> step, bool towardsBefore) {
    // The manager belongs to this host and dies with it, so `this` outlives the step.
    undoManager_->registerUndo([this, step, towardsBefore] {
        restorePicture(towardsBefore ? *step->before : *step->after);
        registerPictureStep(step, !towardsBefore);
    });
}

void StudioHost::restorePicture(const platform::Image& picture) {
    DocumentController& d = doc();
    const auto& context = d.context();
    if (context && context->width() == picture.width() && context->height() == picture.height()) {
        context->copyPixels(picture, 0, 0);
        d.refresh();
        return;
    }
    auto resized = platform::BitmapContext::make(picture.width(), picture.height());
    if (!resized) return;
    resized->copyPixels(picture, 0, 0);
    replaceContext(std::move(resized));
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
    run([&] {
        undoManager_->removeAllActions();
        replaceContext(std::move(context));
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
