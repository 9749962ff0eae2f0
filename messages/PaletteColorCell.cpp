/*
 * Builds a palette cell in code: a rounded cell with a smaller rounded swatch view pinned 4 points
 * inside each edge, and a fatal stop for archive-based creation.
 */
#include "messages/PaletteColorCell.h"

#include <cstdio>
#include <cstdlib>

namespace dotloom {

std::shared_ptr<PaletteColorCell> PaletteColorCell::make(platform::Rect frame) {
    auto cell = std::make_shared<PaletteColorCell>(frame);
    cell->setCornerRadius(9);
    cell->colorView->setCornerRadius(5);
    cell->colorView->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Taps on the swatch go to the cell, so selecting the item still works.
    cell->colorView->setUserInteractionEnabled(false);
    cell->addSubview(cell->colorView);
    cell->colorView->pinEdges(cell, {4, 4, 4, 4});
    return cell;
}

void PaletteColorCell::makeFromArchive() {
    std::fputs("Fatal error: init(coder:) has not been implemented\n", stderr);
    std::abort();
}

} // namespace dotloom
