#include "platform/png_spng/CompactPng.h"
#include "platform/graphics/Png.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// `colours` colours (translucent and clear ones among them) scattered over 64 x 64.
ImageRef scattered(int colours) {
    std::vector<uint8_t> bgra;
    for (uint32_t i = 0, seed = 1; i < 64 * 64; ++i) {
        seed = seed * 1103515245 + 12345;
        const int c = i < uint32_t(colours) ? int(i) : int(seed >> 16) % colours;
        bgra.insert(bgra.end(),
                    {uint8_t(c), uint8_t(c * 7), uint8_t(c >> 8), uint8_t(c % 3 * 100)});
    }
    return Image::make(64, 64, std::move(bgra));
}

} // namespace

// The pixels come back exactly; the file is never larger than the plain encoder's,
// and a palette is what makes it smaller where the colours allow one.
TEST(CompactPng, DecodesToTheSamePixelsInAtMostThePlainSize) {
    for (int colours : {1, 16, 256, 257}) {
        SCOPED_TRACE(colours);
        const ImageRef image = scattered(colours);
        const auto compact = encodeCompactPng(*image);
        ASSERT_TRUE(compact);
        const PngDecodeResult back = decodePng(*compact);
        ASSERT_TRUE(back.image) << back.error;
        EXPECT_TRUE(std::equal(back.image->bytes().begin(), back.image->bytes().end(),
                               image->bytes().begin(), image->bytes().end()));
        EXPECT_LE(compact->size(), encodePng(*image)->size());
        const bool palette = (*compact)[25] == 3; // the header's colour type
        EXPECT_EQ(palette, colours == 16 || colours == 256) << "a palette where it is smaller";
    }
}
