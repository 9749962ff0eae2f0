#pragma once

#include "hosts/studio/drawing/SelectionMask.h"
#include "kit/document/DocumentController.h"
#include "kit/values/ColorComponents.h"
#include "kit/values/PixelPoint.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace dotloom::drawing {

// What a dab does to the pixels under it.
enum class Ink { paint, erase, lighten, darken };

// Puts the dabs of the Studio's strokes, lines and shapes into the document
// through the kit's own dab operations, so symmetry, the checkered mode, the
// width and the record of the operation apply as they do to a pencil sample.
// With a selection, pixels outside it are put back as the dab leaves them.
class DabPainter {
  public:
    DabPainter(DocumentController& document, Ink ink, int64_t width,
               const SelectionMask* selection = nullptr);

    // One dab with its top-left pixel at `footprint`.
    void dab(PixelPoint footprint);
    // A dab centred on each pixel (a line's or a shape's).
    void dabsCentredOn(const std::vector<PixelPoint>& pixels);
    // The top-left pixel of a dab centred on `pixel`.
    PixelPoint footprintOf(PixelPoint pixel) const;
    // Takes back what this operation painted at `pixel` (and at its mirrors), as
    // if it had never been painted; a later dab there paints it again.
    void takeBack(PixelPoint pixel);

  private:
    // `pixel` and its mirrors, as the document's symmetry settings place them.
    std::vector<PixelPoint> withMirrors(PixelPoint pixel) const;
    void keepInsideSelection(size_t firstNewEntry);
    void repaintTakenBack(PixelPoint footprint);

    DocumentController& document_;
    Ink ink_;
    int64_t width_;
    const SelectionMask* selection_;
    struct PointHash {
        size_t operator()(PixelPoint p) const { return std::hash<PixelPoint>()(p); }
    };
    std::unordered_set<PixelPoint, PointHash> takenBack_;
};

} // namespace dotloom::drawing
