/*
 * Tests ContextDataManager's byte offsets and its raw pixel reads and writes on platform bitmap
 * contexts. Also tests the brush sizes of the Tool variant, and that the PixelPoint hash agrees
 * with equality.
 */
#include "kit/values/ContextDataManager.h"
#include "kit/values/Tool.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace dotloom;

TEST(ContextDataManager, OffsetsFollowTheContextsRowStride) {
    auto packed = platform::BitmapContext::make(16, 16);
    ContextDataManager m(*packed);
    EXPECT_EQ(m.bytesPerPixel, 4);
    // The offset is y × row stride + x × 4. Sixteen pixels make a 64-byte row, so (15, 15) is 15 ×
    // 64 + 60 = 1020, and a context made with stride 80 puts row 1 at 80.
    EXPECT_EQ(m.dataOffset({0, 0}), 0);
    EXPECT_EQ(m.dataOffset({1, 0}), 4);
    EXPECT_EQ(m.dataOffset({0, 1}), 64);
    EXPECT_EQ(m.dataOffset({15, 15}), 1020);

    auto padded = platform::BitmapContext::make(16, 16, 80);
    EXPECT_EQ(ContextDataManager(*padded).dataOffset({0, 1}), 80);
}

TEST(ContextDataManager, PixelRuleMovesBytesWithoutConversion) {
    auto context = platform::BitmapContext::make(4, 3, 24);
    ContextDataManager m(*context);
    m.setColorComponents(makeColor(255, 128, 0, 255, platform::ColorSpace::displayP3), {2, 1});
    // Pixel (2, 1) starts at 24 + 2 × 4 = 32. The bytes are blue, green, red, opacity, so red 255,
    // green 128, blue 0 are stored as 0, 128, 255.
    const uint8_t* p = context->data() + 24 + 8;
    EXPECT_EQ((std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]}),
              (std::array<uint8_t, 4>{0, 128, 255, 255}));
    auto read = m.colorComponents({2, 1});
    // The bytes carry no colour space, so a colour written in display P3 reads back tagged sRGB
    // with the same numbers.
    EXPECT_EQ(read.colorSpace, platform::ColorSpace::sRGB);
    EXPECT_EQ(read.red, 255);

    // A translucent colour replaces the pixel as it is, unblended.
    m.setColorComponents(makeColor(200, 100, 50, 7), {2, 1});
    EXPECT_EQ(m.colorComponents({2, 1}).red, 200);
    EXPECT_EQ(m.colorComponents({2, 1}).opacity, 7);

    // The snapshot sees the write in the same row and column.
    auto image = context->makeImage();
    // Index 2 is the red byte in that order.
    EXPECT_EQ(image->pixel(2, 1)[2], 200);

    // After clear, every channel of every pixel reads 0, opacity included.
    clear(*context);
    for (int64_t y = 0; y < 3; ++y)
        for (int64_t x = 0; x < 4; ++x) {
            auto c = m.colorComponents({x, y});
            EXPECT_EQ(std::tuple(c.red, c.green, c.blue, c.opacity), std::tuple(0, 0, 0, 0));
        }
}

TEST(Tool, BrushToolsHaveSquareSizesAndOthersNone) {
    EXPECT_EQ(PencilTool{3}.size(), (PixelSize{3, 3}));
    EXPECT_EQ(brushSize(Tool{ShadowTool{2}}), (PixelSize{2, 2}));
    EXPECT_EQ(brushSize(Tool{FillTool{}}), std::nullopt);
    EXPECT_EQ(brushSize(Tool{EyedroperTool{}}), std::nullopt);
    EXPECT_TRUE(isTool<MoveTool>(Tool{MoveTool{}}));
    EXPECT_FALSE(sameToolKind(Tool{PencilTool{1}}, Tool{EraserTool{1}}));
    EXPECT_TRUE(sameToolKind(Tool{PencilTool{1}}, Tool{PencilTool{4}}));
}

TEST(PixelPoint, HashAgreesWithEqualityAndSeparatesFields) {
    std::unordered_set<PixelPoint> points;
    for (int64_t y = -8; y < 8; ++y)
        for (int64_t x = -8; x < 8; ++x)
            points.insert({x, y});
    // The 16 × 16 points from −8 to 7 must give 256 distinct entries. Swapped coordinates must
    // hash apart, since x is mixed before y is added.
    EXPECT_EQ(points.size(), 256u);
    EXPECT_TRUE(points.contains({-3, 5}));
    EXPECT_NE(std::hash<PixelPoint>{}({1, 2}), std::hash<PixelPoint>{}({2, 1}));
}
