/*
 * Turns dab requests into document pixel changes and keeps those changes within a selection. dab
 * calls the document's brush, highlight or shadow operation for the ink. It then uses the entries
 * that call added to the operation record to put pixels outside the selection back. takeBack
 * restores a pixel and its mirrors to what the record first held and remembers them. The next dab
 * repaints those pixels itself, because the document's dab would pass them by.
 */
#include "hosts/studio/drawing/DabPainter.h"

#include <algorithm>

namespace dotloom::drawing {

DabPainter::DabPainter(DocumentController& document, Ink ink, int64_t width,
                       const SelectionMask* selection)
    : document_(document), ink_(ink), width_(std::max<int64_t>(width, 1)),
      selection_(selection && !selection->empty() ? selection : nullptr) {}

PixelPoint DabPainter::footprintOf(PixelPoint pixel) const {
    // As the canvas centres a footprint under the pointer: odd widths on the
    // pixel, even ones with the extra column and row after it.
    const int64_t before = (width_ - 1) / 2;
    // before = (width − 1) / 2: on pixel (5, 5), width 3 covers 4..6 and width 4 covers 4..7.
    return {pixel.x - before, pixel.y - before};
}

void DabPainter::dab(PixelPoint footprint) {
    if (!takenBack_.empty()) repaintTakenBack(footprint);
    // The record entries from this index on are the ones this dab adds.
    const size_t before = document_.currentOperationPixelPoints.size();
    const PixelSize size{width_, width_};
    switch (ink_) {
    case Ink::paint:
        document_.brushPaint(document_.toolColorComponents, footprint, size);
        break;
    case Ink::erase:
        document_.brushPaint(ColorComponents::clear, footprint, size);
        break;
    case Ink::lighten:
        document_.highlight(footprint, size);
        break;
    case Ink::darken:
        document_.shadow(footprint, size);
        break;
    }
    if (selection_) keepInsideSelection(before);
}

void DabPainter::dabsCentredOn(const std::vector<PixelPoint>& pixels) {
    for (const PixelPoint pixel : pixels)
        dab(footprintOf(pixel));
}

void DabPainter::keepInsideSelection(size_t firstNewEntry) {
    const auto& pixels = document_.contextDataManager();
    const auto& entries = document_.currentOperationPixelPoints.entries();
    for (size_t i = firstNewEntry; i < entries.size(); ++i)
        if (!selection_->contains(entries[i].point))
            pixels->setColorComponents(entries[i].color, entries[i].point);
}

std::vector<PixelPoint> DabPainter::withMirrors(PixelPoint pixel) const {
    const int64_t width = document_.context()->width(), height = document_.context()->height();
    std::vector<PixelPoint> targets{pixel};
    // Horizontal symmetry mirrors rows and vertical symmetry mirrors columns, and with both the
    // diagonal mirror is added too: on a 16 × 16 sprite, (2, 3) also gives (2, 12), (13, 3) and
    // (13, 12).
    if (document_.horizontalSymmetry) targets.push_back({pixel.x, height - 1 - pixel.y});
    if (document_.verticalSymmetry) targets.push_back({width - 1 - pixel.x, pixel.y});
    if (document_.horizontalSymmetry && document_.verticalSymmetry)
        targets.push_back({width - 1 - pixel.x, height - 1 - pixel.y});
    return targets;
}

void DabPainter::takeBack(PixelPoint pixel) {
    const auto& pixels = document_.contextDataManager();
    // Without a data manager nothing is taken back.
    if (!pixels) return;
    for (const PixelPoint target : withMirrors(pixel)) {
        const ColorComponents* before = document_.currentOperationPixelPoints.find(target);
        if (!before) continue;
        pixels->setColorComponents(*before, target);
        takenBack_.insert(target);
    }
}

void DabPainter::repaintTakenBack(PixelPoint footprint) {
    // The record still holds what was there first, so the kit's dab would pass
    // these pixels by: paint them here, by the same rules.
    if (width_ != 1 || (ink_ != Ink::paint && ink_ != Ink::erase)) return;
    const ColorComponents colour =
        ink_ == Ink::paint ? document_.toolColorComponents : ColorComponents::clear;
    for (const PixelPoint target : withMirrors(footprint)) {
        if (!takenBack_.erase(target)) continue;
        // Each pixel leaves takenBack_ first, so it is repainted at most once per take-back;
        // checkered mode skips pixels whose x and y have equal parity, such as (2, 4).
        if (document_.checkeredDrawingMode && ((target.x ^ target.y) & 1) == 0) continue;
        if (selection_ && !selection_->contains(target)) continue;
        document_.contextDataManager()->setColorComponents(colour, target);
    }
}

} // namespace dotloom::drawing
