/*
 * Reads and changes the host's drawing tool, brush width, colour, recent colours and canvas modes.
 * The state lives in two places. The document controller holds the current tool, one remembered
 * instance per brush tool, the colour and the symmetry and checkered settings. The canvas holds
 * the path-fill and grid switches. Changes go through run, and those that alter a grid or symmetry
 * guide call refreshGrid so the canvas redraws it.
 */
#include "hosts/studio/StudioHost.h"

#include <algorithm>
#include <cstdio>

namespace dotloom {

// --- Tools ---

StudioTool StudioHost::tool() const {
    // The array is indexed by the alternative the document's tool variant holds, so its order must
    // follow that variant's order.
    static constexpr StudioTool byIndex[] = {
        StudioTool::pencil, StudioTool::eraser, StudioTool::highlight, StudioTool::shadow,
        StudioTool::fill,   StudioTool::move,   StudioTool::eyedropper};
    return byIndex[doc().tool().index()];
}

void StudioHost::setTool(StudioTool tool) {
    DocumentController& d = doc();
    // Brush tools come from the document's remembered instances, so each keeps its last width;
    // fill, move and the eyedropper are made fresh.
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
    // brushSize gives a size only for brush tools, so other tools report no width.
    if (auto size = brushSize(doc().tool())) return size->width;
    return std::nullopt;
}

bool StudioHost::setBrushWidth(int64_t width) {
    // An out-of-range width is clamped to [minimumBrushWidth, maximumBrushWidth] rather than
    // refused.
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
    // The current tool is not a brush, so nothing is stored and the canvas is not touched.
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
    // Text that does not parse leaves the colour unchanged.
    if (!parsed) return false;
    setColor(*parsed);
    return true;
}

std::string StudioHost::colorHex() const {
    const ColorComponents c = color();
    char text[10];
    // Eight uppercase hex digits and the terminator need nine bytes; opaque red gives "FF0000FF".
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", c.red, c.green, c.blue, c.opacity);
    return text;
}

ColorComponents StudioHost::highlightColor() const {
    // The palette decides the lighter and darker variants of the current colour, so they change
    // when the palette does.
    return palette_->highlight(color());
}

ColorComponents StudioHost::shadowColor() const {
    return palette_->shadow(color());
}

void StudioHost::addRecentColor(const ColorComponents& color) {
    // Every dab reports its colour; only a new first entry is a change.
    if (!recentColors_.empty() && recentColors_.front() == color) return;
    // Removing first and then inserting moves an existing colour to the front: adding B to [A, B,
    // C] gives [B, A, C].
    std::erase(recentColors_, color);
    recentColors_.insert(recentColors_.begin(), color);
    // Only the newest maximumRecentColors entries stay.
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
        // The symmetry guides are redrawn with the grid, so the grid is refreshed to show or hide
        // them.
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
    // These canvas settings dereference canvas_, so they need a canvas to exist.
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
    // The switches are saved first so that each one can be put back as it was.
    const bool pixel = c.pixelGridEnabled, tile = c.tileGridEnabled;
    const bool vertical = d.verticalSymmetry, horizontal = d.horizontalSymmetry;
    c.pixelGridEnabled = c.tileGridEnabled = false;
    d.verticalSymmetry = d.horizontalSymmetry = false;
    // With every grid and guide off, this refresh removes the ones built for the old size, scale
    // or appearance.
    c.refreshGrid();
    c.pixelGridEnabled = pixel;
    c.tileGridEnabled = tile;
    d.verticalSymmetry = vertical;
    d.horizontalSymmetry = horizontal;
    // The second refresh builds the saved grids and guides again from scratch.
    c.refreshGrid();
}

} // namespace dotloom
