/*
 * Produces the smallest PNG libspng can make by encoding the image twice and keeping the shorter
 * result. The first encoding is an 8-bit palette file, made only when the image has at most 256
 * distinct colours. The second is an 8-bit RGBA file. Both share one encoder setup (highest
 * deflate level, every row filter tried, output to memory) and one finishing step that encodes and
 * copies libspng's buffer into a vector. The palette path maps each B, G, R, A pixel to an index,
 * then splits each colour into a PLTE entry and a tRNS alpha. The RGBA path swaps red and blue
 * first.
 */
#include "platform/png_spng/CompactPng.h"

#include <spng.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace platform {

namespace {

// Lets unique_ptr free the libspng context on every early return.
struct ContextDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

// indices holds one byte per pixel in row order; colours[i] is the packed colour that index i
// stands for, in order of first appearance.
struct Indexed {
    std::vector<uint8_t> indices;
    std::vector<uint32_t> colours; // B, G, R, A packed as in the image
};

// The picture as palette indices, or absent when it has more than 256 colours.
std::optional<Indexed> indexed(const Image& image) {
    Indexed out;
    out.indices.reserve(size_t(image.width() * image.height()));
    // The first pixel with a new colour takes the next index: pixels A, B, A give colours [A, B]
    // and indices 0, 1, 0.
    std::unordered_map<uint32_t, uint8_t> index;
    const std::span<const uint8_t> bytes = image.bytes();
    for (size_t i = 0; i < bytes.size(); i += 4) {
        uint32_t colour;
        // memcpy reads the four bytes without any alignment requirement; only equality of the
        // values matters, so byte order does not.
        std::memcpy(&colour, bytes.data() + i, 4);
        // A 257th colour is entered with index uint8_t(256), which is 0, but the check below
        // returns before that index is used.
        auto [at, added] = index.try_emplace(colour, uint8_t(out.colours.size()));
        if (added) {
            if (out.colours.size() == 256) return std::nullopt;
            out.colours.push_back(colour);
        }
        out.indices.push_back(at->second);
    }
    return out;
}

bool setPalette(spng_ctx* ctx, const std::vector<uint32_t>& colours) {
    spng_plte plte{};
    spng_trns trns{};
    plte.n_entries = uint32_t(colours.size());
    // One alpha per palette entry, so translucent and clear colours keep their exact alpha.
    trns.n_type3_entries = uint32_t(colours.size());
    for (size_t i = 0; i < colours.size(); ++i) {
        uint8_t bgra[4];
        std::memcpy(bgra, &colours[i], 4);
        // Red, green and blue come from bytes 2, 1 and 0 of the B, G, R, A colour; alpha goes only
        // to tRNS.
        plte.entries[i] = {bgra[2], bgra[1], bgra[0], 255};
        trns.type3_alpha[i] = bgra[3];
    }
    return spng_set_plte(ctx, &plte) == 0 && spng_set_trns(ctx, &trns) == 0;
}

std::optional<std::vector<uint8_t>> finish(spng_ctx* ctx, const void* pixels, size_t size) {
    // SPNG_ENCODE_FINALIZE writes the end chunk, so the buffer holds a complete file.
    if (spng_encode_image(ctx, pixels, size, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE))
        return std::nullopt;
    size_t length = 0;
    int error = 0;
    // The buffer comes from libspng and is released with std::free on every path, including the
    // error return.
    std::unique_ptr<void, decltype(&std::free)> buffer(spng_get_png_buffer(ctx, &length, &error),
                                                       &std::free);
    if (error || !buffer) return std::nullopt;
    const auto* begin = static_cast<const uint8_t*>(buffer.get());
    return std::vector<uint8_t>(begin, begin + length);
}

// An encoder at the highest compression, trying every row filter.
Context encoder(const Image& image, uint8_t colourType) {
    Context ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) return nullptr;
    // Output to memory, which is what lets finish fetch the file with spng_get_png_buffer.
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 9);
    spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_ALL);
    spng_ihdr ihdr{};
    ihdr.width = uint32_t(image.width());
    ihdr.height = uint32_t(image.height());
    // Eight bits per sample; for the indexed type this means one index byte per pixel, matching
    // Indexed::indices.
    ihdr.bit_depth = 8;
    ihdr.color_type = colourType;
    if (spng_set_ihdr(ctx.get(), &ihdr)) return nullptr;
    return ctx;
}

std::optional<std::vector<uint8_t>> paletteFile(const Image& image) {
    const std::optional<Indexed> palette = indexed(image);
    // More than 256 colours: no palette file is attempted.
    if (!palette) return std::nullopt;
    Context ctx = encoder(image, SPNG_COLOR_TYPE_INDEXED);
    if (!ctx || !setPalette(ctx.get(), palette->colours)) return std::nullopt;
    return finish(ctx.get(), palette->indices.data(), palette->indices.size());
}

} // namespace

std::optional<std::vector<uint8_t>> encodeCompactRgbaPng(const Image& image) {
    // libspng's header stores each side as 32 bits.
    if (image.width() > UINT32_MAX || image.height() > UINT32_MAX) return std::nullopt;
    std::vector<uint8_t> rgba(image.bytes().begin(), image.bytes().end());
    // Swapping bytes 0 and 2 turns B, G, R, A into R, G, B, A.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        std::swap(rgba[i], rgba[i + 2]);
    Context ctx = encoder(image, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA);
    if (!ctx) return std::nullopt;
    return finish(ctx.get(), rgba.data(), rgba.size());
}

// A palette costs up to a kilobyte of its own, so it is kept only when smaller.
std::optional<std::vector<uint8_t>> encodeCompactPng(const Image& image) {
    if (image.width() > UINT32_MAX || image.height() > UINT32_MAX) return std::nullopt;
    // Both files are always made so their sizes can be compared.
    std::optional<std::vector<uint8_t>> palette = paletteFile(image);
    std::optional<std::vector<uint8_t>> rgba = encodeCompactRgbaPng(image);
    // A tie goes to the palette file, which is also kept if RGBA encoding failed; the result is
    // absent only when both fail.
    if (palette && (!rgba || palette->size() <= rgba->size())) return palette;
    return rgba;
}

} // namespace platform
