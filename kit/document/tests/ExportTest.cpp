#include "DocumentFixture.h"

#include <array>
#include <cmath>
#include <limits>

using namespace dotloom;
using namespace dotloom::test;

namespace {

uint32_t pixelOf(const platform::Image& image, int64_t x, int64_t y) {
    const uint8_t* p = image.pixel(x, y);
    return uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

} // namespace

TEST(Export, EnlargesEachPixelToASharpBlock) {
    for (int64_t n : {int64_t(1), int64_t(7), int64_t(16)}) {
        for (int64_t scale : {2, 3, 10}) {
            Document doc(n, n);
            doc.scramble();
            const auto image = doc->exportImage(double(scale), std::nullopt);
            ASSERT_TRUE(image);
            ASSERT_EQ(image->width(), n * scale);
            ASSERT_EQ(image->height(), n * scale);
            EXPECT_EQ(image->scale(), 1.0);
            for (int64_t v = 0; v < n * scale; ++v)
                for (int64_t u = 0; u < n * scale; ++u) {
                    // Over transparent black: a clear pixel loses its hidden colour.
                    const uint32_t source = doc.pixel(u / scale, v / scale);
                    ASSERT_EQ(pixelOf(*image, u, v), source >> 24 ? source : 0u);
                }
        }
    }
}

TEST(Export, ScaleOneWithoutBackgroundIsTheBitmapItself) {
    Document doc(5, 3, 32);
    doc.scramble();
    const auto image = doc->exportImage(1.0, std::nullopt);
    ASSERT_TRUE(image);
    for (int64_t y = 0; y < 3; ++y)
        for (int64_t x = 0; x < 5; ++x)
            EXPECT_EQ(pixelOf(*image, x, y), doc.pixel(x, y));
}

TEST(Export, ABackgroundShowsThroughInStraightColour) {
    Document doc(3, 1);
    doc.set({0, 0}, makeColor(255, 0, 0, 128));
    doc.set({1, 0}, makeColor(10, 20, 30, 0));
    doc.set({2, 0}, makeColor(0, 0, 255));
    const auto image = doc->exportImage(1.0, platform::Color::sRGB(1, 1, 1, 1));
    ASSERT_TRUE(image);
    EXPECT_EQ(picture(*image), rows({"?WB"}));
    const uint8_t* blended = image->pixel(0, 0);
    EXPECT_EQ(std::vector<int>(blended, blended + 4), (std::vector<int>{127, 127, 255, 255}));
}

TEST(Export, EveryBackgroundBlendsSourceOver) {
    // Clear, half-opaque red and opaque blue over the background 33 99 FF at three
    // opacities. Expected straight colours worked out by hand (to within a unit of
    // rounding); a fully clear result is all zero.
    Document doc(3, 1);
    doc.draw(".hB");
    doc.set({0, 0}, makeColor(10, 20, 30, 0)); // clear, with a hidden colour that must not show
    struct Row {
        double alpha;
        std::array<std::array<int, 4>, 3> rgba; // per pixel: red, green, blue, opacity
    };
    const Row cases[] = {
        {0.0, {{{0, 0, 0, 0}, {255, 0, 0, 128}, {0, 0, 255, 255}}}},
        {0.5, {{{51, 153, 255, 128}, {187, 51, 85, 192}, {0, 0, 255, 255}}}},
        {1.0, {{{51, 153, 255, 255}, {153, 76, 127, 255}, {0, 0, 255, 255}}}},
    };
    for (const Row& c : cases) {
        const auto image = doc->exportImage(1.0, platform::Color::sRGB(0.2, 0.6, 1.0, c.alpha));
        ASSERT_TRUE(image);
        for (int64_t x = 0; x < 3; ++x) {
            const uint8_t* p = image->pixel(x, 0); // blue, green, red, opacity
            const std::array<int, 4> shown{p[2], p[1], p[0], p[3]};
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(shown[size_t(k)], c.rgba[size_t(x)][size_t(k)], 1)
                    << "background opacity " << c.alpha << ", pixel " << x << ", channel " << k;
        }
    }
}

// Rows are composited several pixels at a time; every mix of opaque, clear and
// translucent pixels must give what each pixel gives alone.
TEST(Export, RowsBlendLikeSinglePixels) {
    Document runs(33, 4);
    runs.draw("RRRRBBBB........RRRR....h.h.RBRB.\n"
              ".R.RB.B.hhhhRRRR....K...........W\n"
              "RRR....R.BBB.h..KKKKKKKK....RRRRR\n"
              "................................h");
    runs.set({5, 1}, makeColor(1, 2, 3, 0)); // a clear pixel's hidden colour never shows
    Document scrambled(37, 5);
    scrambled.scramble();
    for (const Document* doc : {&runs, &scrambled})
        for (double alpha : {0.0, 0.5, 1.0}) {
            const auto background = platform::Color::sRGB(0.2, 0.6, 1.0, alpha);
            const auto image = (*doc)->exportImage(1.0, background);
            ASSERT_TRUE(image);
            for (int64_t y = 0; y < image->height(); ++y)
                for (int64_t x = 0; x < image->width(); ++x) {
                    Document single(1, 1);
                    single.set({0, 0}, (*doc)->getColorComponents({x, y}));
                    const auto alone = single->exportImage(1.0, background);
                    ASSERT_EQ(pixelOf(*image, x, y), pixelOf(*alone, 0, 0))
                        << "pixel " << x << ", " << y << ", background opacity " << alpha;
                }
        }
}

TEST(Export, ImagesAreSnapshotsThatLaterEditsLeaveAlone) {
    Document doc(2, 2);
    const auto clear = doc->exportImage(4, std::nullopt);
    ASSERT_TRUE(clear);
    EXPECT_EQ(std::count(clear->bytes().begin(), clear->bytes().end(), 0), 8 * 8 * 4);
    doc.set({0, 0}, colour('R'));
    const auto first = doc->exportImage(4, std::nullopt);
    const auto second = doc->exportImage(4, std::nullopt);
    doc.set({1, 1}, colour('G'));
    EXPECT_TRUE(std::equal(first->bytes().begin(), first->bytes().end(), second->bytes().begin(),
                           second->bytes().end()));
    EXPECT_EQ(picture(*first), rows({"RRRR....", "RRRR....", "RRRR....", "RRRR....", "........",
                                     "........", "........", "........"}));
}

TEST(Export, FractionalScalesSampleTheNearestPixel) {
    Document doc(2, 1);
    doc.draw("RG");
    const auto image = doc->exportImage(1.5, std::nullopt);
    ASSERT_TRUE(image);
    // Three by two pixels; the middle column's centre falls on the second pixel.
    EXPECT_EQ(picture(*image), rows({"RGG", "RGG"}));
}

TEST(Export, SizesNoImageCanHaveGiveNoImage) {
    Document doc(16, 16);
    for (double scale :
         {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity(), 1025.0, 1e300})
        EXPECT_FALSE(doc->exportImage(scale, std::nullopt)) << scale;
    EXPECT_TRUE(doc->exportImage(0.01, std::nullopt)); // one pixel still shows
    // So does a vanishing scale, whose sample lies beyond every pixel: the last one.
    doc.set({15, 15}, colour('R'));
    const auto tiny = doc->exportImage(1e-300, std::nullopt);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(picture(*tiny), rows({"R"}));
}
