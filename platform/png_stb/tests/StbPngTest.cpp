#include "platform/png_stb/StbPng.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A picture that tells pixels apart: every channel varies, and some pixels are fully
// transparent yet keep a colour, which straight alpha must carry through unchanged.
ImageRef pattern(int64_t width, int64_t height) {
    std::vector<uint8_t> bgra;
    for (int64_t y = 0; y < height; ++y)
        for (int64_t x = 0; x < width; ++x) {
            const auto i = static_cast<uint8_t>(y * width + x);
            const uint8_t alpha = (x + y) % 3 == 0 ? 0 : (x + y) % 3 == 1 ? 255 : uint8_t(i * 7);
            bgra.insert(bgra.end(), {uint8_t(i * 3), uint8_t(255 - i), uint8_t(i * 11 + 5), alpha});
        }
    return Image::make(width, height, std::move(bgra));
}

void expectSamePixels(const PngDecodeResult& decoded, const Image& expected) {
    ASSERT_TRUE(decoded.image) << decoded.error;
    EXPECT_EQ(decoded.image->width(), expected.width());
    EXPECT_EQ(decoded.image->height(), expected.height());
    const std::vector<uint8_t> got(decoded.image->bytes().begin(), decoded.image->bytes().end());
    const std::vector<uint8_t> want(expected.bytes().begin(), expected.bytes().end());
    EXPECT_EQ(got, want);
}

// Both codecs must agree whichever one wrote the file, so a sticker made in the
// browser reads back natively with exactly the pixels that were drawn.
TEST(StbPng, ReadsAndWritesTheSamePixelsAsTheNativeCodec) {
    for (int64_t side : {1, 4, 7, 8, 9, 15, 33, 160}) {
        SCOPED_TRACE(side);
        const ImageRef image = pattern(side, side + 3);
        const auto fromStb = stb::encodePng(*image);
        const auto fromNative = encodePng(*image);
        ASSERT_TRUE(fromStb && fromNative);
        expectSamePixels(decodePng(*fromStb), *image);
        expectSamePixels(stb::decodePng(*fromNative), *image);
        expectSamePixels(stb::decodePng(*fromStb), *image);
    }
}

TEST(StbPng, RefusesWhatIsNotAWholeSmallEnoughPng) {
    const auto good = *stb::encodePng(*pattern(4, 4));
    auto truncated = std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2);
    auto huge = good;
    huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x00, huge[19] = 0x00; // width 65536
    const std::vector<uint8_t> jpeg{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string error;
    };
    const Case cases[] = {
        {"empty", {}, "not a PNG file"},
        {"jpeg", jpeg, "not a PNG file"},
        {"signature only", {good.begin(), good.begin() + 8}, "truncated PNG file"},
        {"half", truncated, "corrupt PNG data: "},
        {"too wide", huge, "PNG too large: 65536x4 pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = stb::decodePng(c.bytes);
        EXPECT_FALSE(result.image);
        EXPECT_EQ(result.error.substr(0, c.error.size()), c.error);
    }
}

} // namespace
