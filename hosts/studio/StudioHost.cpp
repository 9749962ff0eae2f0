/*
 * Builds the Studio window and canvas, connects the document controller to the history and
 * delegates, and forwards input, resizing and zoom to the window. Each entry point raises depth_
 * around its work and then calls changed(), which always bumps version_ but calls onChange only at
 * the outermost level and never re-entrantly. Before gestures, resizes and zoom buttons, the zoom
 * limits are widened around the fit scale so pinching keeps working.
 */
#include "hosts/studio/StudioHost.h"

#include "hosts/studio/StudioDelegates.h"
#include "hosts/studio/StudioTimelapse.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/BitmapContext.h"

#include <algorithm>
#include <cmath>

namespace dotloom {

namespace {

// A side of 0 becomes 1 and one past maximumSpriteSide becomes maximumSpriteSide, so the first
// sprite always gets a legal size.
int64_t clampSide(int64_t side) {
    return std::clamp<int64_t>(side, 1, StudioHost::maximumSpriteSide);
}

} // namespace

StudioHost::StudioHost() : StudioHost(Options{}) {}

StudioHost::StudioHost(Options options)
    : options_(std::move(options)), history_(options_.historyBudgetBytes),
      sprite_(*Sprite::blank(clampSide(options_.spriteSize.width),
                             clampSide(options_.spriteSize.height))) {
    delegates_ = std::make_shared<StudioDelegates>(*this);
    timelapse_ = std::make_unique<StudioTimelapse>();
    // An unknown palette name falls back to dl16, as Options promises.
    if (!setPaletteByName(options_.palette)) setPaletteByName("dl16");
    // The history's hooks capture this host; the destructor clears the history before any member
    // they reach is destroyed.
    history_.bringBackFrame = [this](uint64_t frameId) { bringBackFrame(frameId); };
    history_.changed = [this] { historyChanged(); };
}

// Steps refer to this host: they go before anything they refer to.
StudioHost::~StudioHost() {
    // This body runs before any member is destroyed, so no step outlives sprite_, delegates_ or
    // canvas_.
    history_.clear();
}

void StudioHost::start() {
    run([&] {
        window_ = platform::Window::make({{0, 0}, options_.canvasSize});
        window_->setScreenScale(options_.screenScale);
        window_->setAppearanceOverride(options_.appearance);

        canvas_ = CanvasView::make(window_->bounds());
        DocumentController& document = *canvas_->documentController;
        document.palette = palette_;
        shownSize_ = sprite_.size();
        // Marked before the document gets the undo manager, so every step registered from here on
        // carries the current frame's id for bringBackFrame.
        history_.markFrame(sprite_.currentFrame()->id);
        document.setContext(sprite_.currentFrame()->context);
        document.undoManager = history_.manager();
        document.toolDelegate = delegates_;
        document.editorDelegate = delegates_;
        document.recentColorDelegate = delegates_;
        document.paintParticlesDelegate = delegates_;
        // An editor fills the whole region, up to a 256 x 256 sprite.
        canvas_->fillLimit = maximumSpriteSide * maximumSpriteSide;
        canvas_->setupView();
        canvas_->layer()->magnificationFilter = platform::LayerFilter::nearest;
        window_->addSubview(canvas_);
        window_->layoutIfNeeded();
        canvas_->zoomToFit();
        widenZoomLimits();
    });
}

std::shared_ptr<DocumentController> StudioHost::document() const {
    // Null until start() has built the canvas; doc() has no such check and needs start() to have
    // run.
    return canvas_ ? canvas_->documentController : nullptr;
}

DocumentController& StudioHost::doc() const {
    return *canvas_->documentController;
}

// --- Change notification ---

void StudioHost::changed() {
    // version_ grows on every call, even when the notification is deferred or suppressed.
    ++version_;
    // Inside a call the notification waits for its end, when the history is final.
    if (depth_ > 0 || notifying_ || !onChange) return;
    // If onChange makes a call that ends in changed(), that call only bumps version_ instead of
    // recursing.
    notifying_ = true;
    onChange();
    notifying_ = false;
}

void StudioHost::run(const std::function<void()>& work) {
    // Nested changed() calls inside work see depth_ > 0 and only count, so the final call notifies
    // once for the whole pass.
    ++depth_;
    platform::RunLoop::main().perform(work);
    --depth_;
    changed();
}

// --- Window and view ---

void StudioHost::setCanvasSize(platform::Size size, double screenScale) {
    // Stored first, so canvasSize() and screenScale() report the new values even if the work is
    // deferred.
    options_.canvasSize = size;
    options_.screenScale = screenScale;
    run([&] {
        const platform::Rect frame{{0, 0}, size};
        window_->setFrame(frame);
        window_->setScreenScale(screenScale);
        canvas_->setFrame(frame);
        window_->layoutIfNeeded();
        widenZoomLimits();
    });
}

void StudioHost::setAppearance(platform::Appearance appearance) {
    options_.appearance = appearance;
    run([&] {
        window_->setAppearanceOverride(appearance);
        // Grid colours resolve when the grids are built.
        rebuildGuides();
    });
}

// --- Input ---

void StudioHost::sendInput(const platform::PointerInput& input) {
    using platform::InputPhase;
    // touchesDown_ holds the ids of pointers still down; ended or cancelled erases every copy of
    // that id.
    if (input.phase == InputPhase::began) {
        widenZoomLimits();
        touchesDown_.push_back(input.pointerId);
    } else if (input.phase == InputPhase::ended || input.phase == InputPhase::cancelled) {
        std::erase(touchesDown_, input.pointerId);
    }
    // Input is sent directly rather than through run(), but still counts as a call so nested
    // changes notify once.
    ++depth_;
    window_->sendInput(input);
    --depth_;
    changed();
}

void StudioHost::sendZoom(platform::ZoomPhase phase, double scale, platform::Point center) {
    if (phase == platform::ZoomPhase::began) widenZoomLimits();
    ++depth_;
    window_->sendZoom(phase, scale, center);
    --depth_;
    changed();
}

void StudioHost::stylusDoubleTap() {
    ++depth_;
    window_->sendStylusDoubleTap();
    --depth_;
    changed();
}

platform::Point StudioHost::windowPointOfPixel(int64_t x, int64_t y) const {
    const double s = canvas_->spriteZoomScale();
    // Pixel (2, 3) at sprite zoom 4 maps to (10, 14) in the sprite view, its centre, before
    // conversion to window points.
    return canvas_->spriteView->convertToWindow({(double(x) + 0.5) * s, (double(y) + 0.5) * s});
}

// --- Zoom ---

double StudioHost::zoomScale() const {
    return canvas_->zoomScale();
}

double StudioHost::pointsPerPixel() const {
    return canvas_->zoomScale() * canvas_->spriteZoomScale();
}

double StudioHost::fitZoomScale() const {
    const auto& context = doc().context();
    const platform::Size area = canvas_->bounds().size;
    // Without a picture or a canvas area there is no fit, so the present zoom is used.
    if (!context || !(area.width > 0 && area.height > 0)) return canvas_->zoomScale();
    // A 640 × 640 area and a 16 × 32 sprite give min(40, 20) = 20 points per pixel, then divided
    // out of the sprite view's own scale.
    const double fit =
        std::min(area.width / double(context->width()), area.height / double(context->height()));
    return fit / canvas_->spriteZoomScale();
}

// A fit below or above the kit's zoom range pins the range to the fit, which would
// stop pinches; the Studio lets a person zoom between the fit and the usual limits.
void StudioHost::widenZoomLimits() {
    if (!canvas_) return;
    const double fit = fitZoomScale();
    const double low = std::min({CanvasView::defaultMinimumZoomScale, fit, canvas_->zoomScale()});
    const double high = std::max({CanvasView::defaultMaximumZoomScale, fit, canvas_->zoomScale()});
    // A zero, negative or non-finite bound is skipped and the existing limit stays.
    if (std::isfinite(low) && low > 0) canvas_->setMinimumZoomScale(low);
    if (std::isfinite(high)) canvas_->setMaximumZoomScale(high);
}

// Zooms about the middle of the canvas area, as a pinch there would.
void StudioHost::zoomBy(double factor) {
    widenZoomLimits();
    const platform::Rect b = canvas_->bounds();
    const platform::Point middle{b.midX(), b.midY()};
    // When the canvas refuses to begin a zoom, nothing is zoomed and endZooming is not called.
    if (!canvas_->beginZooming(middle)) return;
    canvas_->zoom(factor, middle);
    canvas_->endZooming();
}

} // namespace dotloom
