/*
 * Turns a stored cel into a BGRA picture the size of the canvas. An indexed cel is first checked
 * to use only palette or transparent indices. The cel rectangle is then clipped to the canvas, and
 * each covered pixel is converted by convert, its alpha scaled by the cel's opacity. Fully clear
 * pixels are zeroed. A cel outside the canvas, or one that shows nothing, gives an empty result.
 */
#include "platform/aseprite/AsepriteCels.h"

#include <algorithm>

namespace platform::aseprite {

namespace {

// The first palette index that neither the palette nor transparency covers.
std::optional<uint8_t> missingColour(const StoredCel& cel, const CelColours& colours) {
    for (const uint8_t index : cel.pixels)
        if (index >= colours.palette.size() && index != colours.transparentIndex) return index;
    return std::nullopt;
}

// One stored pixel as blue, green, red, alpha.
void convert(const uint8_t* in, const CelColours& colours, uint8_t* out) {
    switch (colours.depth) {
    case ColorDepth::rgba:
        // Stored red, green, blue, alpha is reordered into blue, green, red, alpha.
        out[0] = in[2], out[1] = in[1], out[2] = in[0], out[3] = in[3];
        return;
    case ColorDepth::grayscale:
        // A grayscale pixel is two bytes: a value copied to all three channels, then alpha.
        out[0] = out[1] = out[2] = in[0], out[3] = in[1];
        return;
    case ColorDepth::indexed:
        if (in[0] == colours.transparentIndex) {
            out[0] = out[1] = out[2] = out[3] = 0;
            return;
        }
        const PaletteEntry& c = colours.palette[in[0]];
        out[0] = c.blue, out[1] = c.green, out[2] = c.red, out[3] = c.alpha;
        return;
    }
}

} // namespace

PlacedCel placeCel(const StoredCel& cel, const CelColours& colours, int64_t canvasWidth,
                   int64_t canvasHeight) {
    if (colours.depth == ColorDepth::indexed)
        if (const auto index = missingColour(cel, colours))
            return {nullptr, "a cel pixel uses colour " + std::to_string(*index) +
                                 ", but the palette has " + std::to_string(colours.palette.size()) +
                                 " colours"};
    // The cel is clipped to the canvas: a cel at x = -2 of width 5 on a 4-wide canvas gives x0 = 0
    // and x1 = min(4, 3) = 3.
    const int64_t x0 = std::max<int64_t>(cel.x, 0), y0 = std::max<int64_t>(cel.y, 0);
    const int64_t x1 = std::min(canvasWidth, cel.x + cel.width);
    const int64_t y1 = std::min(canvasHeight, cel.y + cel.height);
    if (x0 >= x1 || y0 >= y1) return {};
    // The whole canvas is allocated even for a small cel, which is why keepCel counts a full
    // canvas for each one.
    std::vector<uint8_t> canvas(size_t(canvasWidth * canvasHeight * 4), 0);
    const int64_t depth = bytesPerPixel(colours.depth);
    bool shows = false;
    for (int64_t y = y0; y < y1; ++y)
        for (int64_t x = x0; x < x1; ++x) {
            uint8_t* out = &canvas[size_t((y * canvasWidth + x) * 4)];
            // Source offsets are taken relative to the cel's origin, so a clipped cel starts
            // partway into its own pixels.
            convert(&cel.pixels[size_t(((y - cel.y) * cel.width + (x - cel.x)) * depth)], colours,
                    out);
            // Rounds to nearest: alpha 255 at opacity 128 gives (32640 + 127) / 255 = 128.
            if (cel.opacity != 255) out[3] = uint8_t((out[3] * cel.opacity + 127) / 255);
            // Every fully clear pixel becomes all zeros, whatever colour it stored.
            if (out[3] == 0) std::fill(out, out + 4, 0);
            shows = shows || out[3] != 0;
        }
    // A cel whose pixels are all clear after opacity gives an empty result, the same as one lying
    // off the canvas.
    if (!shows) return {};
    return {Image::make(canvasWidth, canvasHeight, std::move(canvas)), {}};
}

} // namespace platform::aseprite
