#include "hosts/studio/StudioHost.h"

#include "hosts/studio/StudioDelegates.h"
#include "hosts/studio/StudioTimelapse.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/BitmapContext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace dotloom {

namespace {

int64_t clampSide(int64_t side) {
    return std::clamp<int64_t>(side, 1, StudioHost::maximumSpriteSide);
}

} // namespace

StudioHost::StudioHost() : StudioHost(Options{}) {}

StudioHost::StudioHost(Options options)
    : options_(std::move(options)), undoManager_(std::make_shared<platform::UndoManager>()) {
    delegates_ = std::make_shared<StudioDelegates>(*this);
    timelapse_ = std::make_unique<StudioTimelapse>();
    if (!setPaletteByName(options_.palette)) setPaletteByName("dl16");
    undoManager_->willRunGroup = [this](uint64_t frameId) { bringBackFrame(frameId); };
    undoManager_->didChangeHistory = [this] { historyChanged(); };
}

StudioHost::~StudioHost() {
    // Steps refer to this host; none may outlive it through a kit object.
    undoManager_->willRunGroup = nullptr;
    undoManager_->didChangeHistory = nullptr;
    undoManager_->removeAllActions();
}

void StudioHost::start() {
    run([&] {
        window_ = platform::Window::make({{0, 0}, options_.canvasSize});
        window_->setScreenScale(options_.screenScale);
        window_->setAppearanceOverride(options_.appearance);

        canvas_ = CanvasView::make(window_->bounds());
        DocumentController& document = *canvas_->documentController;
        document.palette = palette_;
        auto first = platform::BitmapContext::make(clampSide(options_.spriteSize.width),
                                                   clampSide(options_.spriteSize.height));
        shownSize_ = {first->width(), first->height()};
        frames_.entries.push_back({makeFrame(first), defaultFrameDuration});
        undoManager_->setGroupMark(frames_.entries.front().frame->id);
        document.setContext(std::move(first));
        document.undoManager = undoManager_;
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
    return canvas_ ? canvas_->documentController : nullptr;
}

DocumentController& StudioHost::doc() const {
    return *canvas_->documentController;
}

// --- Change notification ---

void StudioHost::changed() {
    ++version_;
    // Inside a call the notification waits for its end, when the history is final.
    if (depth_ > 0 || notifying_ || !onChange) return;
    notifying_ = true;
    onChange();
    notifying_ = false;
}

void StudioHost::run(const std::function<void()>& work) {
    ++depth_;
    platform::RunLoop::main().perform(work);
    --depth_;
    changed();
}

// --- Window and view ---

void StudioHost::setCanvasSize(platform::Size size, double screenScale) {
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
    if (input.phase == InputPhase::began) {
        widenZoomLimits();
        touchesDown_.push_back(input.pointerId);
    } else if (input.phase == InputPhase::ended || input.phase == InputPhase::cancelled) {
        std::erase(touchesDown_, input.pointerId);
    }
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
    return canvas_->spriteView->convertToWindow({(double(x) + 0.5) * s, (double(y) + 0.5) * s});
}

// --- Tools ---

StudioTool StudioHost::tool() const {
    static constexpr StudioTool byIndex[] = {
        StudioTool::pencil, StudioTool::eraser, StudioTool::highlight, StudioTool::shadow,
        StudioTool::fill,   StudioTool::move,   StudioTool::eyedropper};
    return byIndex[doc().tool().index()];
}

void StudioHost::setTool(StudioTool tool) {
    DocumentController& d = doc();
    Tool chosen = d.pencilTool;
    switch (tool) {
    case StudioTool::pencil:
        chosen = d.pencilTool;
        break;
    case StudioTool::eraser:
        chosen = d.eraserTool;
        break;
    case StudioTool::fill:
        chosen = FillTool{};
        break;
    case StudioTool::move:
        chosen = MoveTool{};
        break;
    case StudioTool::eyedropper:
        chosen = EyedroperTool{};
        break;
    case StudioTool::highlight:
        chosen = d.highlightTool;
        break;
    case StudioTool::shadow:
        chosen = d.shadowTool;
        break;
    }
    run([&] { canvas_->setTool(chosen); });
}

std::optional<int64_t> StudioHost::brushWidth() const {
    if (auto size = brushSize(doc().tool())) return size->width;
    return std::nullopt;
}

bool StudioHost::setBrushWidth(int64_t width) {
    width = std::clamp(width, minimumBrushWidth, maximumBrushWidth);
    DocumentController& d = doc();
    // The document remembers each brush tool, so switching back keeps its width.
    std::optional<Tool> resized;
    std::visit(
        [&](const auto& t) {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, PencilTool>)
                resized = d.pencilTool = PencilTool{width};
            else if constexpr (std::is_same_v<T, EraserTool>)
                resized = d.eraserTool = EraserTool{width};
            else if constexpr (std::is_same_v<T, HighlightTool>)
                resized = d.highlightTool = HighlightTool{width};
            else if constexpr (std::is_same_v<T, ShadowTool>)
                resized = d.shadowTool = ShadowTool{width};
        },
        d.tool());
    if (!resized) return false;
    run([&] { canvas_->setTool(*resized); });
    return true;
}

// --- Colour ---

ColorComponents StudioHost::color() const {
    return doc().toolColorComponents;
}

void StudioHost::setColor(const ColorComponents& color) {
    run([&] { doc().toolColorComponents = color; });
}

bool StudioHost::setColor(std::string_view hexText) {
    const auto parsed = ColorComponents::fromHex(hexText);
    if (!parsed) return false;
    setColor(*parsed);
    return true;
}

std::string StudioHost::colorHex() const {
    const ColorComponents c = color();
    char text[10];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", c.red, c.green, c.blue, c.opacity);
    return text;
}

ColorComponents StudioHost::highlightColor() const {
    return palette_->highlight(color());
}

ColorComponents StudioHost::shadowColor() const {
    return palette_->shadow(color());
}

void StudioHost::addRecentColor(const ColorComponents& color) {
    // Every dab reports its colour; only a new first entry is a change.
    if (!recentColors_.empty() && recentColors_.front() == color) return;
    std::erase(recentColors_, color);
    recentColors_.insert(recentColors_.begin(), color);
    if (recentColors_.size() > maximumRecentColors) recentColors_.resize(maximumRecentColors);
    changed();
}

// --- Modes ---

bool StudioHost::verticalSymmetry() const {
    return doc().verticalSymmetry;
}

void StudioHost::setVerticalSymmetry(bool on) {
    run([&] {
        doc().verticalSymmetry = on;
        canvas_->refreshGrid();
    });
}

bool StudioHost::horizontalSymmetry() const {
    return doc().horizontalSymmetry;
}

void StudioHost::setHorizontalSymmetry(bool on) {
    run([&] {
        doc().horizontalSymmetry = on;
        canvas_->refreshGrid();
    });
}

bool StudioHost::checkered() const {
    return doc().checkeredDrawingMode;
}

void StudioHost::setCheckered(bool on) {
    run([&] { doc().checkeredDrawingMode = on; });
}

bool StudioHost::fillPaths() const {
    return canvas_->shouldFillPaths;
}

void StudioHost::setFillPaths(bool on) {
    run([&] { canvas_->shouldFillPaths = on; });
}

bool StudioHost::pixelGrid() const {
    return canvas_->pixelGridEnabled;
}

void StudioHost::setPixelGrid(bool on) {
    run([&] {
        canvas_->pixelGridEnabled = on;
        canvas_->refreshGrid();
    });
}

bool StudioHost::tileGrid() const {
    return canvas_->tileGridEnabled;
}

void StudioHost::setTileGrid(bool on) {
    run([&] {
        canvas_->tileGridEnabled = on;
        canvas_->refreshGrid();
    });
}

// The canvas keeps a shown grid or guide as it was built; after a new size, scale or
// appearance each is built again.
void StudioHost::rebuildGuides() {
    CanvasView& c = *canvas_;
    DocumentController& d = doc();
    const bool pixel = c.pixelGridEnabled, tile = c.tileGridEnabled;
    const bool vertical = d.verticalSymmetry, horizontal = d.horizontalSymmetry;
    c.pixelGridEnabled = c.tileGridEnabled = false;
    d.verticalSymmetry = d.horizontalSymmetry = false;
    c.refreshGrid();
    c.pixelGridEnabled = pixel;
    c.tileGridEnabled = tile;
    d.verticalSymmetry = vertical;
    d.horizontalSymmetry = horizontal;
    c.refreshGrid();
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
    if (!context || !(area.width > 0 && area.height > 0)) return canvas_->zoomScale();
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
    if (std::isfinite(low) && low > 0) canvas_->setMinimumZoomScale(low);
    if (std::isfinite(high)) canvas_->setMaximumZoomScale(high);
}

// Zooms about the middle of the canvas area, as a pinch there would.
void StudioHost::zoomBy(double factor) {
    widenZoomLimits();
    const platform::Rect b = canvas_->bounds();
    const platform::Point middle{b.midX(), b.midY()};
    if (!canvas_->beginZooming(middle)) return;
    canvas_->zoom(factor, middle);
    canvas_->endZooming();
}

} // namespace dotloom
