/*
 * Tests BitmapContext on zeroed and padded memory, refused sizes, snapshots that copy, clipped
 * clearing, hard-edged scaled drawing and straight-alpha source-over, then the begin and end stack
 * of image contexts.
 */
#include "platform/graphics/BitmapContext.h"

#include <gtest/gtest.h>

#include <algorithm>

using platform::BitmapContext;
using platform::Image;
using platform::Rect;

namespace {

// Writes raw B, G, R, A bytes at the context's row stride, so any padding past 4 × width is
// stepped over; x and y must lie inside the context.
void setPixel(BitmapContext& c, int64_t x, int64_t y, std::array<uint8_t, 4> bgra) {
    std::copy(bgra.begin(), bgra.end(), c.data() + y * c.bytesPerRow() + x * 4);
}

std::array<uint8_t, 4> pixelOf(const Image& image, int64_t x, int64_t y) {
    const uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

} // namespace

TEST(BitmapContext, NewMemoryIsZeroAndPaddedRowsAreHonoured) {
    auto context = BitmapContext::make(3, 2, 20);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->bytesPerRow(), 20);
    EXPECT_EQ(context->bitsPerPixel(), 32);
    // 40 bytes is both rows at 20 bytes each, so the padding past each row's 12 pixel bytes must
    // be zero too.
    EXPECT_TRUE(
        std::all_of(context->data(), context->data() + 40, [](uint8_t b) { return b == 0; }));

    setPixel(*context, 2, 1, {1, 2, 3, 4});
    auto image = context->makeImage();
    // The image holds 24 bytes, against the context's 40.
    ASSERT_EQ(image->bytes().size(), 3u * 2u * 4u); // snapshot rows are packed
    EXPECT_EQ(pixelOf(*image, 2, 1), (std::array<uint8_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(pixelOf(*image, 2, 0), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

TEST(BitmapContext, RefusesSizesItCannotHold) {
    EXPECT_FALSE(BitmapContext::make(0, 4));
    EXPECT_FALSE(BitmapContext::make(4, -1));
    EXPECT_FALSE(BitmapContext::make(BitmapContext::maxSide + 1, 1));
    // Four pixels need 16 bytes a row.
    EXPECT_FALSE(BitmapContext::make(4, 4, 15)); // rows shorter than 4 × width
}

TEST(BitmapContext, SnapshotIsACopyNotAView) {
    auto context = BitmapContext::make(2, 2);
    setPixel(*context, 0, 0, {9, 9, 9, 255});
    auto before = context->makeImage();
    // Writing after makeImage must not reach the earlier snapshot.
    setPixel(*context, 0, 0, {1, 1, 1, 255});
    EXPECT_EQ(pixelOf(*before, 0, 0)[0], 9);
}

TEST(BitmapContext, ClearRectZeroesOnlyCoveredPixels) {
    auto context = BitmapContext::make(4, 4, 32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            setPixel(*context, x, y, {5, 6, 7, 255});
    // Rect(1, 1, 2, 2) covers x and y of 1 and 2, the four middle pixels.
    context->clearRect(Rect(1, 1, 2, 2));
    auto image = context->makeImage();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
            EXPECT_EQ(pixelOf(*image, x, y)[3], inside ? 0 : 255) << x << "," << y;
        }
    context->clearRect(Rect(-100, -100, 1e9, 1e9)); // clipped, never out of bounds
    EXPECT_EQ(pixelOf(*context->makeImage(), 0, 0)[3], 0);
}

TEST(BitmapContext, DrawImageScalesWithHardEdgesAndCopiesBytesExactly) {
    auto source = Image::make(2, 1, {10, 20, 30, 128, 40, 50, 60, 255});
    auto context = BitmapContext::make(4, 2);
    // Each source pixel fills a 2 × 2 block of the 4 × 2 target, and copy keeps the alpha of 128
    // instead of blending it.
    context->drawImage(*source, Rect(0, 0, 4, 2), BitmapContext::BlendMode::copy);
    auto image = context->makeImage();
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(pixelOf(*image, 0, y), (std::array<uint8_t, 4>{10, 20, 30, 128}));
        EXPECT_EQ(pixelOf(*image, 1, y), (std::array<uint8_t, 4>{10, 20, 30, 128}));
        EXPECT_EQ(pixelOf(*image, 2, y), (std::array<uint8_t, 4>{40, 50, 60, 255}));
        EXPECT_EQ(pixelOf(*image, 3, y), (std::array<uint8_t, 4>{40, 50, 60, 255}));
    }
}

TEST(BitmapContext, SourceOverUsesStraightAlpha) {
    struct Case {
        std::array<uint8_t, 4> dst, src, expected;
    };
    // In the half-black case, white keeps 127 of 255 under alpha 128, giving 127, and the alphas
    // add up to 128 + 127 = 255.
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0, 255, 128}, {0, 0, 255, 128}},           // onto nothing: unchanged
        {{255, 0, 0, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}},       // opaque replaces
        {{255, 0, 0, 255}, {0, 0, 255, 0}, {255, 0, 0, 255}},         // transparent leaves
        {{255, 255, 255, 255}, {0, 0, 0, 128}, {127, 127, 127, 255}}, // half black on white
    };
    for (const auto& c : cases) {
        auto pixel = c.dst;
        platform::blendSourceOver(pixel.data(), c.src.data());
        EXPECT_EQ(pixel, c.expected);
    }
}

#include "platform/graphics/ImageContext.h"

TEST(ImageContext, BeginMakesATransparentCurrentContextAndEndRestoresThePrevious) {
    // Assumes no earlier test left an image context begun.
    EXPECT_FALSE(platform::currentImageContext());
    ASSERT_TRUE(platform::beginImageContext({16, 16}));
    auto outer = platform::currentImageContext();
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->width(), 16);
    EXPECT_EQ(outer->data()[0], 0);
    ASSERT_TRUE(platform::beginImageContext({2.5, 1}, 2));
    // A width of 2.5 at scale 2 gives 5 pixels.
    EXPECT_EQ(platform::currentImageContext()->width(), 5);
    platform::endImageContext();
    EXPECT_EQ(platform::currentImageContext(), outer);
    // Failed begins push nothing, so the next end pops outer and leaves no context current.
    EXPECT_FALSE(platform::beginImageContext({0, 16}));
    EXPECT_FALSE(platform::beginImageContext({1e9, 1}));
    platform::endImageContext();
    platform::endImageContext(); // unbalanced end is harmless
    EXPECT_FALSE(platform::currentImageContext());
}
