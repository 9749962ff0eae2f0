/*
 * Packs sprites into one grid picture and splits a sheet back into cells. pack sizes the grid from
 * the largest scaled sprite through gridFor, which refuses a grid past the PNG limits. It then
 * copies each sprite, enlarged by repeating pixels, into the top-left of its cell and records that
 * sprite's frame. gridOfSheet works the other way, finding columns and rows from a sheet's size, a
 * cell size and the padding. cutCell copies one cell out row by row, using the same
 * SheetGrid::cell positions.
 */
#include "hosts/cli/SpriteSheet.h"

#include "hosts/cli/CommandErrors.h"
#include "platform/graphics/Png.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace dotloom::cli {

namespace {

constexpr int64_t bpp = platform::Image::bytesPerPixel;

std::string sizeText(int64_t width, int64_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

SheetGrid gridFor(const std::vector<platform::ImageRef>& sprites, int64_t columns, int64_t padding,
                  int64_t scale) {
    const auto count = int64_t(sprites.size());
    SheetGrid grid;
    for (const auto& sprite : sprites) {
        // Width and height take their maxima separately: a 4x2 and a 2x6 sprite at scale 2 give
        // 8x12 cells.
        grid.cellWidth = std::max(grid.cellWidth, sprite->width() * scale);
        grid.cellHeight = std::max(grid.cellHeight, sprite->height() * scale);
    }
    grid.padding = padding;
    // Without columns, ceil(sqrt(count)) is used: 5 sprites give 3 columns and (5+2)/3 = 2 rows.
    // An explicit count is capped at the sprite count, so 10 columns for 2 sprites become 2.
    grid.columns =
        columns > 0 ? std::min(columns, count) : int64_t(std::ceil(std::sqrt(double(count))));
    grid.rows = (count + grid.columns - 1) / grid.columns;
    // Every factor is bounded by the PNG side limit or the argument count, so
    // these products cannot overflow before the check.
    if (grid.width() > platform::pngMaxSide || grid.height() > platform::pngMaxSide ||
        grid.width() * grid.height() > platform::pngMaxPixels)
        throw UsageError("sheet: " + sizeText(grid.width(), grid.height()) +
                         " is larger than a PNG may be (" + std::to_string(platform::pngMaxSide) +
                         " on a side, " + std::to_string(platform::pngMaxPixels) + " pixels)");
    return grid;
}

// Copies `sprite` enlarged `scale` times into `sheet` (rows of `sheetWidth`) at `at`.
void drawScaled(const platform::Image& sprite, int64_t scale, SheetFrame at,
                std::vector<uint8_t>& sheet, int64_t sheetWidth) {
    for (int64_t y = 0; y < at.height; ++y) {
        uint8_t* row = sheet.data() + ((at.y + y) * sheetWidth + at.x) * bpp;
        // Sheet pixel x reads sprite pixel x/scale, so at scale 3 each source pixel fills 3
        // columns and 3 rows with no blending.
        for (int64_t x = 0; x < at.width; ++x)
            std::memcpy(row + x * bpp, sprite.pixel(x / scale, y / scale), bpp);
    }
}

} // namespace

SheetFrame SheetGrid::cell(int64_t index) const {
    // Index 5 with 3 columns, 8x8 cells and padding 1 lands at x = 2*9 = 18, y = 1*9 = 9.
    return {index % columns * (cellWidth + padding), index / columns * (cellHeight + padding),
            cellWidth, cellHeight};
}

SpriteSheet SpriteSheet::pack(const std::vector<platform::ImageRef>& sprites, int64_t columns,
                              int64_t padding, int64_t scale) {
    const SheetGrid grid = gridFor(sprites, columns, padding, scale);
    // Zero-filled, so padding and the unused parts of smaller sprites' cells are all zero bytes.
    std::vector<uint8_t> pixels(size_t(grid.width() * grid.height() * bpp), 0);
    SpriteSheet sheet;
    for (size_t i = 0; i < sprites.size(); ++i) {
        SheetFrame frame = grid.cell(int64_t(i));
        // The frame keeps the sprite's own scaled size, not the cell's, so a smaller sprite's
        // frame covers only its pixels.
        frame.width = sprites[i]->width() * scale;
        frame.height = sprites[i]->height() * scale;
        drawScaled(*sprites[i], scale, frame, pixels, grid.width());
        sheet.frames_.push_back(frame);
    }
    sheet.picture_ = platform::Image::make(grid.width(), grid.height(), std::move(pixels));
    return sheet;
}

SheetGrid gridOfSheet(const platform::Image& sheet, int64_t cellWidth, int64_t cellHeight,
                      int64_t padding) {
    const int64_t pitchX = cellWidth + padding, pitchY = cellHeight + padding;
    // width = columns*pitch - padding, so width + padding must be a multiple of the pitch. Three
    // 16-pixel cells with padding 2 give 52, and 54/18 = 3.
    if ((sheet.width() + padding) % pitchX || (sheet.height() + padding) % pitchY)
        throw UsageError("sheet split: " + sizeText(sheet.width(), sheet.height()) +
                         " is not a whole number of " + sizeText(cellWidth, cellHeight) +
                         " cells with " + std::to_string(padding) + " pixels between them");
    return {cellWidth, cellHeight, padding, (sheet.width() + padding) / pitchX,
            (sheet.height() + padding) / pitchY};
}

platform::ImageRef cutCell(const platform::Image& sheet, const SheetGrid& grid, int64_t index) {
    const SheetFrame at = grid.cell(index);
    std::vector<uint8_t> pixels;
    pixels.reserve(size_t(at.width * at.height * bpp));
    for (int64_t y = 0; y < at.height; ++y) {
        // Copies at.width*bpp bytes from the cell's left pixel, reading each cell row as
        // contiguous bytes.
        const uint8_t* row = sheet.pixel(at.x, at.y + y);
        pixels.insert(pixels.end(), row, row + at.width * bpp);
    }
    return platform::Image::make(at.width, at.height, std::move(pixels));
}

bool isFullyClear(const platform::Image& picture) {
    const auto bytes = picture.bytes();
    // Reads the fourth byte of every pixel; one nonzero byte means the picture shows something. A
    // picture with no bytes counts as clear.
    for (size_t i = 3; i < bytes.size(); i += bpp)
        if (bytes[i] != 0) return false;
    return true;
}

} // namespace dotloom::cli
