#include "hosts/studio/StudioHost.h"

#include "hosts/studio/PackedPicture.h"
#include "hosts/studio/StudioTimelapse.h"
#include "platform/graphics/BitmapContext.h"

#include <algorithm>
#include <cstring>

namespace dotloom {

// The frames a whole-picture operation changed and their pictures from the other
// side of it; undo and redo swap them with the frames' present pictures.
struct StudioHost::PictureStep {
    std::vector<std::shared_ptr<Frame>> frames;
    std::vector<PackedPicture> kept;
};

namespace {

bool samePicture(const platform::Image& a, const platform::Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    return std::memcmp(a.pixel(0, 0), b.pixel(0, 0), size_t(a.bytesPerRow() * a.height())) == 0;
}

bool sameAsBefore(const std::vector<platform::ImageRef>& before,
                  const std::vector<std::shared_ptr<Frame>>& frames) {
    for (size_t i = 0; i < before.size(); ++i)
        if (!samePicture(*before[i], *frames[i]->context->makeImage())) return false;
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
    pictureStep(name, {sprite_.currentFrame()}, [&] {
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
    // The history belongs to this host and dies with it, so `this` outlives the step.
    history_.registerSwap(name, [this, forward, backward, undone = false]() mutable {
        applyToAllFrames(undone ? forward : backward);
        undone = !undone;
    });
}

// The kit's operation on every frame in turn, with the kit's own undo steps left
// out (the caller registers one for all frames).
void StudioHost::applyToAllFrames(const std::function<void()>& operation) {
    DocumentController& d = doc();
    syncCurrentFrame();
    d.undoManager.reset();
    for (size_t i = 0; i < sprite_.frameCount(); ++i) {
        const auto& frame = sprite_.entry(i).frame;
        d.setContext(frame->context);
        operation();
        frame->context = d.context();
    }
    d.undoManager = history_.manager();
    d.setContext(sprite_.currentFrame()->context);
    d.currentOperationPixelPoints.clear();
    showCurrentFrame();
}

// The frames keep one size: all are cut to the box that holds every frame's
// visible pixels.
void StudioHost::trimAllFrames() {
    std::vector<std::shared_ptr<Frame>> frames;
    std::optional<Box> box;
    syncCurrentFrame();
    for (size_t i = 0; i < sprite_.frameCount(); ++i) {
        frames.push_back(sprite_.entry(i).frame);
        box = joinVisible(*frames.back()->context, box);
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
        doc().setContext(sprite_.currentFrame()->context);
    });
}

void StudioHost::pictureStep(const char* name, std::vector<std::shared_ptr<Frame>> frames,
                             const std::function<void()>& operation) {
    DocumentController& d = doc();
    if (!d.context()) return;
    syncCurrentFrame();
    auto step = std::make_shared<PictureStep>();
    step->frames = std::move(frames);
    std::vector<platform::ImageRef> before;
    for (const auto& frame : step->frames) {
        before.push_back(frame->context->makeImage());
        step->kept.emplace_back(*frame->context);
    }
    d.undoManager.reset();
    operation();
    d.undoManager = history_.manager();
    d.currentOperationPixelPoints.clear();
    showCurrentFrame();
    if (sameAsBefore(before, step->frames)) return;
    // Kept are the pictures of one side; the other side is as large, or near.
    size_t bytes = sizeof(PictureStep);
    for (size_t i = 0; i < step->frames.size(); ++i)
        bytes += step->kept[i].bytes() + PackedPicture(*step->frames[i]->context).bytes();
    history_.registerSwap(
        name, [this, step] { swapPictures(*step); }, bytes);
}

void StudioHost::swapPictures(PictureStep& step) {
    syncCurrentFrame();
    for (size_t i = 0; i < step.frames.size(); ++i) {
        auto& context = step.frames[i]->context;
        PackedPicture present(*context);
        auto restored = step.kept[i].unpack();
        if (!restored) continue;
        if (context->width() == restored->width() && context->height() == restored->height())
            context->copyPixels(*restored->makeImage(), 0, 0);
        else
            context = std::move(restored);
        step.kept[i] = std::move(present);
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
        if (history_.canUndo()) doc().undo();
    });
}

void StudioHost::redo() {
    run([&] {
        if (history_.canRedo()) doc().redo();
    });
}

bool StudioHost::canUndo() const {
    return history_.canUndo();
}

bool StudioHost::canRedo() const {
    return history_.canRedo();
}

std::vector<std::string> StudioHost::undoNames() const {
    return history_.undoNames();
}

std::vector<std::string> StudioHost::redoNames() const {
    return history_.redoNames();
}

void StudioHost::goToHistoryEntry(int64_t entry) {
    run([&] {
        history_.goTo(
            entry, [&] { doc().undo(); }, [&] { doc().redo(); });
    });
}

// --- Sprite ---

bool StudioHost::newSprite(int64_t width, int64_t height) {
    auto sprite = Sprite::blank(width, height);
    if (!sprite) return false;
    run([&] {
        timelapse_->clear();
        resetDocument(std::move(*sprite));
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
