/*
 * Checks that a PackedPicture built from a bitmap context with padded rows unpacks to the same
 * pixels, and that its byte count stays under a per-case bound that is small for flat pictures and
 * near raw size for noisy ones.
 */
#include "hosts/studio/PackedPicture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace dotloom {
namespace {

// Rows are compared with each side's own bytesPerRow and only width * 4 bytes each, so padding
// bytes never count and contexts with different strides can still match.
bool samePixels(const platform::BitmapContext& a, const platform::BitmapContext& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int64_t y = 0; y < a.height(); ++y)
        if (std::memcmp(a.data() + y * a.bytesPerRow(), b.data() + y * b.bytesPerRow(),
                        size_t(a.width() * 4)) != 0)
            return false;
    return true;
}

// Flat pictures pack to a few runs, noisy ones stay as they are; both come back
// exactly, padded rows included.
TEST(PackedPicture, ComesBackExactlyAndFlatPicturesAreSmall) {
    struct Case {
        int64_t width, height;
        uint32_t (*pixel)(int64_t x, int64_t y);
        // Upper bound on packed.bytes(); the noisy case allows its raw size, 33 * 17 * 4 = 2244
        // bytes, plus 128.
        size_t mostBytes;
    };
    const Case cases[] = {
        {256, 256, [](int64_t, int64_t) { return 0xFF00FF00u; }, 128},
        {7, 3, [](int64_t x, int64_t) { return x < 4 ? 0u : 0xFF102030u; }, 128},
        {33, 17, [](int64_t x, int64_t y) { return uint32_t(x * 2654435761u ^ y * 40503u); },
         33 * 17 * 4 + 128},
    };
    for (const auto& c : cases) {
        // Each row gets 8 bytes of padding, e.g. a 7-wide row is 36 bytes with 28 in use.
        auto context = platform::BitmapContext::make(c.width, c.height, c.width * 4 + 8);
        ASSERT_TRUE(context);
        for (int64_t y = 0; y < c.height; ++y)
            for (int64_t x = 0; x < c.width; ++x) {
                const uint32_t value = c.pixel(x, y);
                std::memcpy(context->data() + y * context->bytesPerRow() + x * 4, &value, 4);
            }
        const PackedPicture packed(*context);
        EXPECT_LE(packed.bytes(), c.mostBytes) << c.width;
        auto back = packed.unpack();
        ASSERT_TRUE(back);
        EXPECT_TRUE(samePixels(*context, *back)) << c.width;
    }
}

} // namespace
} // namespace dotloom
