/*
 * Decodes and encodes PNG through libspng, converting between the file's R, G, B, A and the
 * image's B, G, R, A byte order. decodePng checks the signature, creates a decoder over the
 * caller's bytes with capped chunk memory, and passes it to decodeChecked. decodeChecked reads the
 * header and refuses oversized pictures before allocating any pixels. It then decodes to 8-bit
 * RGBA with transparency applied, reads the remaining chunks, and requires the complete end chunk.
 * Each failure becomes a result with no image and a one-line reason, and an allocation failure is
 * caught and reported. encodePng writes plain 8-bit RGBA with no compression options set.
 */
#include "platform/graphics/Png.h"

#include <spng.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

namespace platform {

namespace {

struct ContextDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

constexpr std::array<uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Ancillary chunks (text, profiles) are held in memory while decoding; cap them
// so a small file cannot ask for gigabytes.
constexpr size_t chunkLimit = 64 * 1024 * 1024;

// A result with a null image and the given reason.
PngDecodeResult failure(std::string reason) {
    return {nullptr, std::move(reason)};
}

// Both libspng end-of-data codes mean the input ran out, so they are reported as truncation rather
// than corruption.
bool isEndOfData(int code) {
    return code == SPNG_EOF || code == SPNG_IO_EOF;
}

std::string corrupt(int code) {
    if (isEndOfData(code)) return "truncated PNG file";
    return std::string("corrupt PNG data: ") + spng_strerror(code);
}

// Sides are widened to 64 bits; && evaluates w * h only after both sides have passed pngMaxSide.
std::optional<std::string> checkSize(const spng_ihdr& ihdr) {
    const int64_t w = ihdr.width, h = ihdr.height;
    if (w <= pngMaxSide && h <= pngMaxSide && w * h <= pngMaxPixels) return std::nullopt;
    return "PNG too large: " + std::to_string(w) + "x" + std::to_string(h) + " pixels (limit " +
           std::to_string(pngMaxSide) + " on a side, " + std::to_string(pngMaxPixels) + " pixels)";
}

// RGBA to the image's B, G, R, A, in place.
void swapRedAndBlue(std::vector<uint8_t>& pixels) {
    // Swapping bytes 0 and 2 is its own inverse, so the same call turns BGRA into RGBA before
    // encoding. The i + 3 bound leaves any partial trailing pixel alone.
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        std::swap(pixels[i], pixels[i + 2]);
}

// libspng stops at the end chunk's name without reading its checksum.
bool hasCompleteEnd(std::span<const uint8_t> bytes) {
    // The empty end chunk is complete: zero length, name, and its fixed checksum. It is searched
    // for anywhere in the input.
    constexpr std::array<uint8_t, 12> end{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    return std::search(bytes.begin(), bytes.end(), end.begin(), end.end()) != bytes.end();
}

PngDecodeResult decodeChecked(spng_ctx* ctx, std::span<const uint8_t> bytes) {
    spng_ihdr ihdr{};
    // Reading the header first lets the size check run before any pixel data is touched.
    if (int code = spng_get_ihdr(ctx, &ihdr)) {
        if (isEndOfData(code)) return failure("truncated PNG file");
        return failure(std::string("corrupt PNG header: ") + spng_strerror(code));
    }
    if (auto tooLarge = checkSize(ihdr)) return failure(*tooLarge);

    size_t size = 0;
    // The size is for RGBA8 output, width × height × 4, whatever the file's colour type and bit
    // depth.
    if (int code = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size))
        return failure(corrupt(code));
    // The vector can throw std::bad_alloc, which decodePng turns into "out of memory".
    std::vector<uint8_t> pixels(size);
    // Transparency chunks apply; gamma does not: pixel art wants its exact values.
    if (int code = spng_decode_image(ctx, pixels.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
        return failure(corrupt(code));
    // Read on to the end marker, so a file cut short after its pixels is refused too.
    if (int code = spng_decode_chunks(ctx)) return failure(corrupt(code));
    // A cut inside the end chunk's checksum passes libspng, so it is caught here.
    if (!hasCompleteEnd(bytes)) return failure("truncated PNG file");

    swapRedAndBlue(pixels);
    ImageRef image = Image::make(ihdr.width, ihdr.height, std::move(pixels));
    // A null image from Image::make is reported as a pixel buffer of unexpected size.
    if (!image) return failure("corrupt PNG data: unexpected pixel buffer size");
    return {image, {}};
}

} // namespace

PngDecodeResult decodePng(std::span<const uint8_t> bytes) {
    if (bytes.size() < signature.size() ||
        !std::equal(signature.begin(), signature.end(), bytes.begin()))
        return failure("not a PNG file");
    // Flags 0 create a decoder context.
    Context ctx(spng_ctx_new(0));
    if (!ctx) return failure("out of memory");
    // Caps both a single chunk and the total ancillary data libspng keeps.
    spng_set_chunk_limits(ctx.get(), chunkLimit, chunkLimit);
    // libspng reads the caller's bytes in place; they outlive ctx because ctx is freed when this
    // function returns.
    if (int code = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()))
        return failure(corrupt(code));
    try {
        return decodeChecked(ctx.get(), bytes);
    } catch (const std::bad_alloc&) {
        return failure("out of memory");
    }
}

std::optional<std::vector<uint8_t>> encodePng(const Image& image) {
    // The header stores 32-bit sides, so larger images cannot be written.
    if (image.width() > UINT32_MAX || image.height() > UINT32_MAX) return std::nullopt;
    std::vector<uint8_t> rgba(image.bytes().begin(), image.bytes().end());
    swapRedAndBlue(rgba);

    Context ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) return std::nullopt;
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = static_cast<uint32_t>(image.width());
    ihdr.height = static_cast<uint32_t>(image.height());
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    if (spng_set_ihdr(ctx.get(), &ihdr)) return std::nullopt;
    // SPNG_FMT_PNG means the buffer is already in the header's layout, 8-bit R, G, B, A here.
    if (spng_encode_image(ctx.get(), rgba.data(), rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE))
        return std::nullopt;

    size_t length = 0;
    int error = 0;
    std::unique_ptr<void, decltype(&std::free)> buffer(
        spng_get_png_buffer(ctx.get(), &length, &error), &std::free);
    // Either an error code or a null buffer means no file.
    if (error || !buffer) return std::nullopt;
    const auto* begin = static_cast<const uint8_t*>(buffer.get());
    return std::vector<uint8_t>(begin, begin + length);
}

} // namespace platform
