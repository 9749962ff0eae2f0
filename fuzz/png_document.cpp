// PNG files as the command line and the web app receive them. The input is either
// a PNG (checksums repaired, see PngChunks.h) or, when it does not start like one,
// a small raw picture: a width and height byte, then pixels. Either way a decoded
// picture must be well formed, and encoding it and decoding the result must give
// back the same pixels.
#include "fuzz/FuzzInput.h"
#include "fuzz/PngChunks.h"
#include "platform/graphics/Png.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr uint8_t pngSignature[] = {0x89, 'P', 'N', 'G'};

void check(bool condition) {
    if (!condition) std::abort();
}

platform::ImageRef decodeChecked(std::vector<uint8_t> png) {
    dotloom::fuzz::fixChunkChecksums(png);
    const platform::PngDecodeResult result = platform::decodePng(png);
    check((result.image == nullptr) != result.error.empty());
    if (!result.image) return nullptr;
    const platform::Image& image = *result.image;
    check(image.width() > 0 && image.height() > 0);
    check(image.width() <= platform::pngMaxSide && image.height() <= platform::pngMaxSide);
    check(image.width() * image.height() <= platform::pngMaxPixels);
    check(image.bytes().size() == size_t(image.width() * image.height() * 4));
    return result.image;
}

platform::ImageRef rawPicture(dotloom::fuzz::FuzzInput& in) {
    const int64_t width = in.inRange(1, 64), height = in.inRange(1, 64);
    std::vector<uint8_t> pixels(size_t(width * height * 4));
    const auto bytes = in.take(pixels.size());
    std::copy(bytes.begin(), bytes.end(), pixels.begin());
    return platform::Image::make(width, height, std::move(pixels));
}

void checkRoundTrip(const platform::Image& image) {
    const auto encoded = platform::encodePng(image);
    check(encoded.has_value());
    const platform::PngDecodeResult again = platform::decodePng(*encoded);
    check(again.image != nullptr);
    check(again.image->width() == image.width() && again.image->height() == image.height());
    check(std::equal(image.bytes().begin(), image.bytes().end(), again.image->bytes().begin()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    platform::ImageRef image;
    if (size >= 4 && std::equal(std::begin(pngSignature), std::end(pngSignature), data)) {
        image = decodeChecked({data, data + dotloom::fuzz::endOfPng(bytes)});
    } else {
        dotloom::fuzz::FuzzInput in(data, size);
        image = rawPicture(in);
    }
    if (!image) return 0;
    // Round trips cost a full encode; keep them to pictures a sprite could be.
    if (image->width() * image->height() <= 256 * 256) checkRoundTrip(*image);
    return 0;
}
