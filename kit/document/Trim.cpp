/*
 * Crops the bitmap to the smallest box holding every pixel with non-zero opacity. It copies that
 * box row by row into a new bitmap, installs it and tells the view that the size changed. A fully
 * clear bitmap, or a failed allocation, leaves everything as it was.
 */
#include "kit/document/DocumentController.h"

#include <cstring>

namespace dotloom {

namespace {

struct Box {
    int64_t left, top, right, bottom; // inclusive
};

// The smallest box holding every visible pixel; absent for a clear picture.
std::optional<Box> visibleBounds(const platform::BitmapContext& context) {
    const int64_t width = context.width(), height = context.height();
    auto visible = [&](int64_t x, int64_t y) {
        // Byte 3 of each 4-byte pixel is the opacity, and only opacity zero counts as invisible.
        return context.data()[y * context.bytesPerRow() + x * 4 + 3] != 0;
    };
    auto rowVisible = [&](int64_t y) {
        for (int64_t x = 0; x < width; ++x)
            if (visible(x, y)) return true;
        return false;
    };
    auto columnVisible = [&](int64_t x, int64_t top, int64_t bottom) {
        for (int64_t y = top; y <= bottom; ++y)
            if (visible(x, y)) return true;
        return false;
    };
    Box box{0, 0, width - 1, height - 1};
    while (box.top < height && !rowVisible(box.top))
        ++box.top;
    if (box.top == height) return std::nullopt;
    // Once a visible row is found, these loops cannot run past it: bottom stops at top at the
    // latest, and every column between them crosses that row's visible pixel.
    while (!rowVisible(box.bottom))
        --box.bottom;
    while (!columnVisible(box.left, box.top, box.bottom))
        ++box.left;
    while (!columnVisible(box.right, box.top, box.bottom))
        --box.right;
    return box;
}

} // namespace

void DocumentController::trimCanvas() {
    if (!context_) return;
    const std::optional<Box> box = visibleBounds(*context_);
    if (!box) return;
    auto trimmed =
        platform::BitmapContext::make(box->right - box->left + 1, box->bottom - box->top + 1);
    if (!trimmed) return;
    // Each trimmed row is width × 4 bytes, taken from the source row starting at the box's left
    // edge. Each bitmap's own bytesPerRow gives its stride.
    const size_t rowBytes = static_cast<size_t>(trimmed->width() * 4);
    for (int64_t y = 0; y < trimmed->height(); ++y)
        std::memcpy(trimmed->data() + y * trimmed->bytesPerRow(),
                    context_->data() + (box->top + y) * context_->bytesPerRow() + box->left * 4,
                    rowBytes);
    setContext(std::move(trimmed));
    refresh();
    if (auto view = this->view()) view->documentSizeChanged();
    // The trim stays; the history still gains a step for it.
    registerStep("Trim", [](DocumentController&) {});
}

} // namespace dotloom
