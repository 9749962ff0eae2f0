/*
 * Decodes PNG bytes into a BGRA Image and encodes an Image back into PNG through stb_image and
 * stb_image_write. Decoding refuses input in stages before stb runs: the first eight bytes, a
 * length that must fit stb's int, and the width and height read straight from the header, so an
 * oversized image fails before any pixel memory is allocated. Both directions swap bytes 0 and 2
 * of every pixel, since stb works in RGBA.
 */
#include "platform/png_stb/StbPng.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <memory>

// Only the PNG reader is compiled in; stb_image refuses every other format then.
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace platform::stb {

namespace {

// Ties stb's own dimension cap to the limit checkSize enforces, so the two cannot drift apart.
static_assert(STBI_MAX_DIMENSIONS == pngMaxSide);

constexpr std::array<uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

PngDecodeResult failure(std::string reason) {
    return {nullptr, std::move(reason)};
}

std::optional<std::string> checkSize(int64_t w, int64_t h) {
    // The side checks come first, so w * h is computed only once both are at most pngMaxSide and
    // the product fits easily in 64 bits.
    if (w <= pngMaxSide && h <= pngMaxSide && w * h <= pngMaxPixels) return std::nullopt;
    return "PNG too large: " + std::to_string(w) + "x" + std::to_string(h) + " pixels (limit " +
           std::to_string(pngMaxSide) + " on a side, " + std::to_string(pngMaxPixels) + " pixels)";
}

// The width and height from the header chunk, which a PNG must start with.
std::optional<std::pair<int64_t, int64_t>> headerSize(std::span<const uint8_t> bytes) {
    // Width and height are big-endian words at offsets 16 and 20, after the eight-byte signature
    // and the first chunk's length and type. Bytes 00 01 00 00 give 65536.
    if (bytes.size() < 24) return std::nullopt;
    auto word = [&](std::size_t at) {
        return int64_t(bytes[at]) << 24 | int64_t(bytes[at + 1]) << 16 |
               int64_t(bytes[at + 2]) << 8 | int64_t(bytes[at + 3]);
    };
    return std::pair{word(16), word(20)};
}

void swapRedAndBlue(uint8_t* pixels, std::size_t size) {
    // Stopping while a whole pixel remains ignores a trailing partial one; the swap undoes itself,
    // so it serves both directions.
    for (std::size_t i = 0; i + 3 < size; i += 4)
        std::swap(pixels[i], pixels[i + 2]);
}

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

} // namespace

PngDecodeResult decodePng(std::span<const uint8_t> bytes) {
    if (bytes.size() < signature.size() ||
        !std::equal(signature.begin(), signature.end(), bytes.begin()))
        return failure("not a PNG file");
    if (bytes.size() > INT_MAX) return failure("PNG too large");
    const auto size = headerSize(bytes);
    if (!size) return failure("truncated PNG file");
    // Checked before stb allocates anything for the pixels.
    if (auto tooLarge = checkSize(size->first, size->second)) return failure(*tooLarge);

    int width = 0, height = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, so the buffer is always
    // width * height * 4 bytes.
    std::unique_ptr<stbi_uc, StbFree> pixels(stbi_load_from_memory(
        bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4));
    if (!pixels) return failure(std::string("corrupt PNG data: ") + stbi_failure_reason());
    const std::size_t length = std::size_t(width) * std::size_t(height) * 4;
    swapRedAndBlue(pixels.get(), length);
    ImageRef image =
        Image::make(width, height, std::vector<uint8_t>(pixels.get(), pixels.get() + length));
    if (!image) return failure("corrupt PNG data: unexpected pixel buffer size");
    return {image, {}};
}

std::optional<std::vector<uint8_t>> encodePng(const Image& image) {
    // stb takes the row stride, width * 4, as an int.
    if (image.width() > INT_MAX / 4 || image.height() > INT_MAX) return std::nullopt;
    // A copy, because the swap must not touch the const image.
    std::vector<uint8_t> rgba(image.bytes().begin(), image.bytes().end());
    swapRedAndBlue(rgba.data(), rgba.size());
    std::vector<uint8_t> png;
    const int written = stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<std::vector<uint8_t>*>(context);
            const auto* begin = static_cast<const uint8_t*>(data);
            out->insert(out->end(), begin, begin + size);
        },
        &png, static_cast<int>(image.width()), static_cast<int>(image.height()), 4, rgba.data(),
        static_cast<int>(image.width() * 4));
    if (!written) return std::nullopt;
    return png;
}

} // namespace platform::stb
