#pragma once

#include "platform/graphics/Image.h"

#include <cstdint>
#include <vector>

namespace dotloom::cli {

// Where one sprite sits on a sheet, in the sheet's pixels.
struct SheetFrame {
    int64_t x = 0, y = 0, width = 0, height = 0;
};

// The grid of a sheet: equal cells, `padding` clear pixels between neighbours
// (none around the edge), filled row by row.
struct SheetGrid {
    int64_t cellWidth = 0, cellHeight = 0, padding = 0, columns = 0, rows = 0;

    int64_t width() const { return columns * (cellWidth + padding) - padding; }
    int64_t height() const { return rows * (cellHeight + padding) - padding; }
    SheetFrame cell(int64_t index) const;
};

// Sprites packed into one picture in the order given, each enlarged `scale`
// times with hard edges and placed at the top-left of its cell; cells are as
// large as the largest sprite.
class SpriteSheet {
  public:
    // `columns` 0 picks a near-square grid. A sheet larger than a PNG may be is
    // a UsageError.
    static SpriteSheet pack(const std::vector<platform::ImageRef>& sprites, int64_t columns,
                            int64_t padding, int64_t scale);

    const platform::ImageRef& picture() const { return picture_; }
    const std::vector<SheetFrame>& frames() const { return frames_; }

  private:
    platform::ImageRef picture_;
    std::vector<SheetFrame> frames_;
};

// The grid of `cellWidth` × `cellHeight` cells that covers `sheet` exactly; a
// sheet that is not a whole number of cells is a UsageError.
SheetGrid gridOfSheet(const platform::Image& sheet, int64_t cellWidth, int64_t cellHeight,
                      int64_t padding);
// Cell `index` of the grid as a picture of its own.
platform::ImageRef cutCell(const platform::Image& sheet, const SheetGrid& grid, int64_t index);

// No pixel of the picture shows.
bool isFullyClear(const platform::Image& picture);

} // namespace dotloom::cli
