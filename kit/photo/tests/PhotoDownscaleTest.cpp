/*
 * Tests the portable roots against the C library and the sRGB round trip. It then tests
 * downscalePhoto. Flat colours must come through exactly. Averages must be taken in linear light
 * and weighted by alpha. The contain, cover and stretch fits are checked, as are refusals of bad
 * sizes or short bytes, photoSizeKeepingShape and BGRA input.
 */
#include "PhotoFixture.h"
#include "kit/photo/LinearLight.h"
#include "kit/photo/PortableMath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dotloom;
using namespace dotloom::test;

TEST(PortableMath, RootsAgreeWithTheCLibrary) {
    for (double x : {1e-12, 0.0031308, 0.008856, 0.2, 0.5, 0.999, 1.0, 3.0, 1234.5}) {
        // The tolerance scales with the root, so it allows about one part in 10^15 at every
        // magnitude; the negative inputs must mirror the positive ones.
        EXPECT_NEAR(portable::cubeRoot(x), std::cbrt(x), 1e-15 * std::cbrt(x)) << x;
        EXPECT_NEAR(portable::cubeRoot(-x), -std::cbrt(x), 1e-15 * std::cbrt(x)) << x;
        // power2point4 is checked only on its stated domain [0, 1].
        if (x <= 1) {
            EXPECT_NEAR(portable::power2point4(x), std::pow(x, 2.4), 1e-15) << x;
        }
    }
    EXPECT_EQ(portable::cubeRoot(0), 0);
    // A perfect cube must come back as the exact double, not merely a near one.
    EXPECT_EQ(portable::cubeRoot(27), 3);
}

TEST(LinearLight, EveryChannelValueComesBackAndHalfLightIsBC) {
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(srgbFromLinear(linearFromSrgb(uint8_t(v))), v);
    // Half the light encodes as BC, not 80, which is why the averages below give BC.
    EXPECT_EQ(srgbFromLinear(0.5), 0xBC);
    EXPECT_NEAR(linearFromSrgb(128), 0.2158605, 1e-6);
    // Out-of-range linear values clamp to 0 and 255.
    EXPECT_EQ(srgbFromLinear(-1), 0);
    EXPECT_EQ(srgbFromLinear(7), 255);
}

TEST(PhotoDownscale, FlatColoursStayExactAtEverySizeAndFit) {
    // The target is side by side+1, so it is never square. Shrinking and enlarging are both
    // exercised, for example 1x1 up to 33x34.
    for (const std::string colour : {"000000", "FFFFFF", "808080", "FF3329", "4BBEFF", "01FE7F"})
        for (PixelSize photo : {PixelSize{37, 23}, PixelSize{5, 9}, PixelSize{1, 1}})
            for (int64_t side : {1, 4, 7, 8, 9, 15, 33})
                for (PhotoFit fit : {PhotoFit::stretch, PhotoFit::cover}) {
                    const TestPhoto flat = flatPhoto(photo.width, photo.height, colour);
                    const LinearPicture small =
                        downscalePhoto(flat.pixels(), {side, side + 1}, fit);
                    ASSERT_EQ(small.width, side);
                    EXPECT_EQ(rowsOf(small), Rows(size_t(side + 1),
                                                  std::vector<std::string>(size_t(side), colour)))
                        << colour << " " << photo.width << "x" << photo.height << " to " << side
                        << " " << rawValue(fit);
                }
}

TEST(PhotoDownscale, AveragesInLinearLightWeightedByCoverage) {
    struct Case {
        Rows photo;
        std::string mean;
    };
    // Each 2x2 photo shrinks to one pixel. In the last case every pixel is clear, so its colours
    // do not matter and the word is ".".
    const Case cases[] = {
        {{{"000000", "FFFFFF"}, {"FFFFFF", "000000"}}, "BCBCBC"}, // not 808080
        {{{"FF0000", "0000FF"}, {"0000FF", "FF0000"}}, "BC00BC"},
        // A clear pixel's colour does not bleed in: half covered, still pure red.
        {{{"FF0000FF", "00FF0000"}, {"00FF0000", "FF0000FF"}}, "FF000080"},
        {{{"FFFFFF00", "00000000"}, {"00000000", "FFFFFF00"}}, "."},
    };
    for (const Case& c : cases) {
        const LinearPicture small =
            downscalePhoto(photoOf(c.photo).pixels(), {1, 1}, PhotoFit::stretch);
        EXPECT_EQ(rowsOf(small), Rows{{c.mean}}) << c.mean;
    }
}

TEST(PhotoDownscale, FitsContainCoverAndStretch) {
    // "_" stands for the word rowsOf gives a clear cell.
    const std::string R = "FF0000", W = "FFFFFF", B = "0000FF", _ = ".";
    const TestPhoto wide = photoOf({{R, W, W, B}, {R, W, W, B}});
    // Cover crops the 4x2 photo to its central square, which is white.
    EXPECT_EQ(rowsOf(downscalePhoto(wide.pixels(), {1, 1}, PhotoFit::cover)), Rows{{W}});
    EXPECT_EQ(rowsOf(downscalePhoto(wide.pixels(), {2, 2}, PhotoFit::cover)),
              (Rows{{W, W}, {W, W}}));
    // Contain keeps the 4x2 shape inside 4x4, leaving one clear row above and one below.
    EXPECT_EQ(rowsOf(downscalePhoto(wide.pixels(), {4, 4}, PhotoFit::contain)),
              (Rows{{_, _, _, _}, {R, W, W, B}, {R, W, W, B}, {_, _, _, _}}));
    EXPECT_EQ(rowsOf(downscalePhoto(wide.pixels(), {4, 1}, PhotoFit::stretch)),
              (Rows{{R, W, W, B}}));
    // Enlarging repeats pixels; the cell on a boundary averages its two sources.
    EXPECT_EQ(rowsOf(downscalePhoto(photoOf({{R, B}}).pixels(), {3, 1}, PhotoFit::stretch)),
              (Rows{{R, "BC00BC", B}}));
    // Portrait into landscape: centred, padding left and right.
    const TestPhoto tall = photoOf({{R}, {B}});
    EXPECT_EQ(rowsOf(downscalePhoto(tall.pixels(), {3, 2}, PhotoFit::contain)),
              (Rows{{_, R, _}, {_, B, _}}));
}

TEST(PhotoDownscale, RefusesWhatItCannotReadOrMake) {
    const TestPhoto photo = flatPhoto(4, 4, "123456");
    // A zero side yields an empty picture.
    EXPECT_TRUE(downscalePhoto(photo.pixels(), {0, 4}, PhotoFit::stretch).empty());
    EXPECT_TRUE(downscalePhoto(photo.pixels(), {photoMaxSide + 1, 4}, PhotoFit::stretch).empty());
    PhotoPixels shortBytes = photo.pixels();
    // The stated size now needs 80 bytes while the photo holds 64, so valid() fails.
    shortBytes.height = 5;
    EXPECT_TRUE(downscalePhoto(shortBytes, {2, 2}, PhotoFit::stretch).empty());
    // photoMaxSide itself is still accepted.
    EXPECT_FALSE(downscalePhoto(photo.pixels(), {photoMaxSide, 1}, PhotoFit::stretch).empty());
}

TEST(PhotoDownscale, SizeKeepingShape) {
    // The longer side takes the given length and the other scales with it: 3000 / 4000 × 64 = 48.
    EXPECT_EQ(photoSizeKeepingShape(64, 4000, 3000), (PixelSize{64, 48}));
    EXPECT_EQ(photoSizeKeepingShape(64, 3000, 4000), (PixelSize{48, 64}));
    EXPECT_EQ(photoSizeKeepingShape(32, 500, 500), (PixelSize{32, 32}));
    // The short side comes out as 1 here rather than 0.
    EXPECT_EQ(photoSizeKeepingShape(16, 10000, 10), (PixelSize{16, 1}));
}

TEST(PhotoDownscale, ReadsBgraAsWellAsRgba) {
    // In BGRA order these bytes are blue 00, green 33 and red FF.
    const std::vector<uint8_t> bgra{0x00, 0x33, 0xFF, 0xFF};
    const LinearPicture small =
        downscalePhoto({bgra, 1, 1, ChannelOrder::bgra}, {1, 1}, PhotoFit::stretch);
    EXPECT_EQ(rowsOf(small), Rows{{"FF3300"}});
}
