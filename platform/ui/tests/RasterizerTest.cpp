/*
 * Checks each Rasterizer primitive against a Framebuffer: plain and rounded fills, inside borders,
 * segment strokes, nearest and linear image scaling with opacity, clipping, and refusal of
 * non-finite geometry or pixel-less targets. Each test makes a target with canvas(), draws through
 * a Rasterizer built on it, and then reads single pixels or compares a whole picture() string. In
 * that string each character stands for the legend colour matching the pixel, and '?' for any
 * colour missing from the legend. Expected blend values are worked out against an opaque white
 * background.
 */
#include "platform/ui/Rasterizer.h"
#include "Pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace platform {
namespace {

using testing::picture;

const Rgba8 white{255, 255, 255, 255};
const Rgba8 red{255, 0, 0, 255};
const Rgba8 blue{0, 0, 255, 255};
const Rgba8 clear{};

// A bare Framebuffer starts transparent, which the translucency test relies on; filling it here
// makes every coverage blend land on white with predictable numbers.
Framebuffer canvas(int w, int h, Rgba8 background = white) {
    Framebuffer fb(w, h);
    fb.fill(background);
    return fb;
}

// Bytes go in b, g, r, a order per pixel, the layout Image::make is given here; the list should
// hold exactly w × h colours.
ImageRef image(int64_t w, int64_t h, std::initializer_list<Rgba8> pixels) {
    std::vector<uint8_t> bytes;
    for (Rgba8 p : pixels)
        bytes.insert(bytes.end(), {p.b, p.g, p.r, p.a});
    return Image::make(w, h, bytes);
}

TEST(RasterizerTest, RectOnPixelEdgesIsExact) {
    auto fb = canvas(4, 3);
    // Rects are {x, y, width, height}, so {1, 1, 2, 1} spans columns 1–2 of row 1 with no partial
    // pixels.
    Rasterizer(fb).fillRect({1, 1, 2, 1}, red);
    EXPECT_EQ(picture(fb, {{'.', white}, {'R', red}}), R"(
....
.RR.
....
)");
}

TEST(RasterizerTest, EdgesInsidePixelsBlendByCoveredShare) {
    auto fb = canvas(3, 1);
    Rasterizer(fb).fillRect({0.5, 0, 1.75, 1}, red);
    // The rect runs from x 0.5 to 2.25, so pixel 0 is half covered: green and blue become 255 × (1
    // − 0.5) = 127.5, truncated to 127.
    EXPECT_EQ(fb.pixel(0, 0), (Rgba8{255, 127, 127, 255})); // half covered
    EXPECT_EQ(fb.pixel(1, 0), red);
    // Pixel 2 is covered from 2 to 2.25: 255 × 0.75 = 191.25 gives 191.
    EXPECT_EQ(fb.pixel(2, 0), (Rgba8{255, 191, 191, 255})); // a quarter covered
}

TEST(RasterizerTest, TranslucentColourOverTransparentKeepsItsColour) {
    Framebuffer fb(1, 1);
    Rasterizer(fb).fillRect({0, 0, 1, 1}, {0, 255, 0, 128});
    EXPECT_EQ(fb.pixel(0, 0), (Rgba8{0, 255, 0, 128}));
    // Over the half-alpha green, the result alpha is 0.502 + 0.502 × 0.498 ≈ 0.75, which gives
    // 192. Red contributes 0.502 and green 0.25 of that, so the stored unpremultiplied colour is
    // about 170 red and 85 green.
    Rasterizer(fb).fillRect({0, 0, 1, 1}, {255, 0, 0, 128});
    const Rgba8 p = fb.pixel(0, 0);
    EXPECT_EQ(p.a, 192);
    EXPECT_NEAR(p.r, 170, 1); // two thirds of the light comes from the upper colour
    EXPECT_NEAR(p.g, 85, 1);
}

TEST(RasterizerTest, RoundedCornersAreCutAndAntialiased) {
    auto fb = canvas(8, 8);
    // A radius of 4 in an 8 × 8 rect makes every side an arc, so the corner pixels lie wholly
    // outside and the middle ones wholly inside.
    Rasterizer(fb).fillRoundedRect({0, 0, 8, 8}, 4, red);
    EXPECT_EQ(fb.pixel(0, 0), white);
    EXPECT_EQ(fb.pixel(7, 7), white);
    EXPECT_EQ(fb.pixel(4, 1), red);
    EXPECT_EQ(fb.pixel(0, 4), fb.pixel(4, 0)); // edge pixels on the arc
    EXPECT_EQ(fb.pixel(3, 3), red);
    // The arc crosses pixel (1, 1): neither background nor full colour.
    const Rgba8 arc = fb.pixel(1, 1);
    EXPECT_GT(arc.g, 0);
    EXPECT_LT(arc.g, 255);
    // The four corners are alike.
    EXPECT_EQ(fb.pixel(1, 1), fb.pixel(6, 1));
    EXPECT_EQ(fb.pixel(1, 1), fb.pixel(1, 6));
    EXPECT_EQ(fb.pixel(1, 1), fb.pixel(6, 6));
}

TEST(RasterizerTest, BorderIsDrawnInsideTheRect) {
    auto fb = canvas(6, 5);
    // The border's outer edge is the rect itself with radius 0 and width 1, so the ring fills
    // columns 1–4 and rows 1–3, leaving the inner 2 × 1 white.
    Rasterizer(fb).strokeRoundedRectInside({1, 1, 4, 3}, 0, 1, blue);
    EXPECT_EQ(picture(fb, {{'.', white}, {'B', blue}}), R"(
......
.BBBB.
.B..B.
.BBBB.
......
)");
}

TEST(RasterizerTest, BorderWiderThanHalfTheRectFillsIt) {
    auto fb = canvas(3, 2);
    // Width 5 is more than half of the 2-pixel height, so the band covers the whole rect. Any
    // leftover white would show as '?' because the legend has only 'B'.
    Rasterizer(fb).strokeRoundedRectInside({0, 0, 3, 2}, 0, 5, blue);
    EXPECT_EQ(picture(fb, {{'B', blue}}), "\nBBB\nBBB\n");
}

TEST(RasterizerTest, HairlineBelowOnePixelIsFaintNotDropped) {
    auto fb = canvas(4, 2);
    const Segment line{{2.5, 0}, {2.5, 2}};
    // A 0.2-wide line centred at x 2.5 covers a fifth of column 2: 255 × 0.8 = 204 for each
    // channel of black over white.
    Rasterizer(fb).strokeSegments({&line, 1}, 0.2, {0, 0, 0, 255});
    EXPECT_EQ(fb.pixel(2, 0), (Rgba8{204, 204, 204, 255}));
    EXPECT_EQ(fb.pixel(2, 1), fb.pixel(2, 0));
    EXPECT_EQ(fb.pixel(1, 0), white);
    EXPECT_EQ(fb.pixel(3, 0), white);
}

TEST(RasterizerTest, CrossingSegmentsCoverAPixelOnce) {
    auto fb = canvas(5, 5);
    const Rgba8 half{0, 0, 0, 128};
    // The horizontal line appears twice and crosses the vertical one. The checks expect the
    // crossing pixel and the doubled row to match a singly covered pixel, so overlaps are not
    // blended twice.
    const Segment lines[] = {{{0, 2.5}, {5, 2.5}}, {{2.5, 0}, {2.5, 5}}, {{0, 2.5}, {5, 2.5}}};
    Rasterizer(fb).strokeSegments(lines, 1, half);
    const Rgba8 grey = fb.pixel(0, 2);
    EXPECT_NE(grey, white);
    EXPECT_EQ(fb.pixel(2, 2), grey);
    EXPECT_EQ(fb.pixel(2, 0), grey);
    EXPECT_EQ(fb.pixel(0, 0), white);
}

TEST(RasterizerTest, DiagonalSegmentCoversItsPath) {
    auto fb = canvas(6, 6);
    const Segment line{{0, 0}, {6, 6}};
    // At width 1.5 the band along the diagonal fully covers each pixel it passes through, yet
    // stays away from the far corners.
    Rasterizer(fb).strokeSegments({&line, 1}, 1.5, red);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(fb.pixel(i, i), red) << i;
    EXPECT_EQ(fb.pixel(5, 0), white);
    EXPECT_EQ(fb.pixel(0, 5), white);
}

TEST(RasterizerTest, NearestMagnificationGivesHardBlocks) {
    auto fb = canvas(5, 4);
    auto img = image(2, 2, {red, blue, blue, clear});
    // The 2 × 2 image stretched over 4 × 4 makes 2 × 2 blocks per source pixel. The transparent
    // fourth pixel leaves white, and column 4 lies outside the destination.
    Rasterizer(fb).drawImage(*img, {0, 0, 4, 4}, MagnificationFilter::nearest);
    EXPECT_EQ(picture(fb, {{'.', white}, {'R', red}, {'B', blue}}), R"(
RRBB.
RRBB.
BB...
BB...
)");
}

TEST(RasterizerTest, NearestUsesPixelCentresForFractionalPlacement) {
    auto fb = canvas(4, 1);
    auto img = image(1, 1, {red});
    // Centres 0.5 and 1.5 lie outside [0.6, 2.4); 2.5 lies outside too: only pixel 1.
    Rasterizer(fb).drawImage(*img, {0.6, 0, 1.8, 1}, MagnificationFilter::nearest);
    EXPECT_EQ(picture(fb, {{'.', white}, {'R', red}}), "\n.R..\n");
}

TEST(RasterizerTest, LinearMagnificationBlendsNeighbours) {
    auto fb = canvas(4, 1);
    auto img = image(2, 1, {{0, 0, 0, 255}, {255, 255, 255, 255}});
    // Only the inner two pixels are expected to mix the two source pixels, rising left to right;
    // the end pixels stay pure.
    Rasterizer(fb).drawImage(*img, {0, 0, 4, 1}, MagnificationFilter::linear);
    EXPECT_EQ(fb.pixel(0, 0).r, 0);
    EXPECT_EQ(fb.pixel(3, 0).r, 255);
    EXPECT_GT(fb.pixel(1, 0).r, 0);
    EXPECT_LT(fb.pixel(1, 0).r, fb.pixel(2, 0).r);
    EXPECT_LT(fb.pixel(2, 0).r, 255);
}

TEST(RasterizerTest, OpacityScalesImageAlpha) {
    auto fb = canvas(1, 1);
    auto img = image(1, 1, {red});
    // Opacity 0.5 halves the image alpha, giving the same 127 as half coverage.
    Rasterizer(fb).drawImage(*img, {0, 0, 1, 1}, MagnificationFilter::nearest, 0.5);
    EXPECT_EQ(fb.pixel(0, 0), (Rgba8{255, 127, 127, 255}));
}

TEST(RasterizerTest, ClipLimitsEveryPrimitive) {
    auto fb = canvas(4, 4);
    Rasterizer r(fb);
    // Going by the picture, the clip takes left, top, right and bottom edges, so {1, 1, 3, 3} lets
    // through pixels 1–2 on each axis. The image, drawn after the fill, replaces red at (1, 1)
    // only.
    r.setClip({1, 1, 3, 3});
    auto img = image(1, 1, {blue});
    r.fillRect({0, 0, 4, 4}, red);
    r.drawImage(*img, {0, 0, 2, 2}, MagnificationFilter::nearest);
    EXPECT_EQ(picture(fb, {{'.', white}, {'R', red}, {'B', blue}}), R"(
....
.BR.
.RR.
....
)");
}

TEST(RasterizerTest, BadGeometryAndEmptyTargetsDrawNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    auto fb = canvas(3, 3);
    Rasterizer r(fb);
    auto img = image(1, 1, {red});
    // Each of the following calls carries one NaN or infinite value in its geometry, and none of
    // them may touch a pixel.
    r.fillRect({nan, 0, 2, 2}, red);
    r.fillRoundedRect({0, 0, inf, 2}, 1, red);
    r.strokeRoundedRectInside({0, 0, 2, 2}, nan, 1, red);
    r.drawImage(*img, {0, 0, nan, 1}, MagnificationFilter::linear);
    const Segment bad{{nan, 0}, {1, 1}};
    r.strokeSegments({&bad, 1}, 1, red);
    EXPECT_EQ(picture(fb, {{'.', white}}), "\n...\n...\n...\n");

    // Enormous but finite geometry is clipped, not overflowed.
    r.fillRect({-1e300, -1e300, 2e300, 2e300}, red);
    EXPECT_EQ(fb.pixel(1, 1), red);

    // A target without pixels takes every call and writes nowhere: a write would
    // crash, or stop the sanitized build. The zero-width clip it gets lets nothing
    // through on a real target either.
    Framebuffer empty(0, 10);
    EXPECT_TRUE(empty.isEmpty());
    Rasterizer e(empty);
    e.fillRect({0, 0, 5, 5}, red);
    e.drawImage(*img, {0, 0, 5, 5}, MagnificationFilter::nearest);
    auto two = canvas(2, 2);
    Rasterizer z(two);
    z.setClip({0, 0, 0, 2});
    z.fillRect({0, 0, 2, 2}, red);
    z.drawImage(*img, {0, 0, 2, 2}, MagnificationFilter::nearest);
    EXPECT_EQ(picture(two, {{'.', white}}), "\n..\n..\n");
    // A negative or oversized size yields an empty framebuffer rather than an allocation.
    EXPECT_TRUE(Framebuffer(-3, 4).isEmpty());
    EXPECT_TRUE(Framebuffer(100000, 100000).isEmpty());
}

} // namespace
} // namespace platform
