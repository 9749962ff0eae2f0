/*
 * Tests the built-in palettes, Palette's memberwise constructor and its equality, and
 * Palette::fromImage, which turns an image one point tall into a colour list, one colour a point,
 * left to right. hexList gives "RRGGBB" strings for part of a list; bgraImage wraps raw bytes,
 * four a pixel in B, G, R, A order, as an image at a given scale.
 */
#include "kit/palette/Palette.h"
#include "PaletteTestSupport.h"
#include "platform/graphics/BitmapContext.h"

#include <gtest/gtest.h>

#include <vector>

using namespace dotloom;
using dotloom::test::rgbHex;

namespace {

// Starts at `from` and stops at the list's end or after `count` entries, so (colors, 15, 2) gives
// entries 15 and 16; SIZE_MAX means up to the end.
std::vector<std::string> hexList(const std::vector<ColorComponents>& colors, size_t from = 0,
                                 size_t count = SIZE_MAX) {
    std::vector<std::string> out;
    for (size_t i = from; i < colors.size() && out.size() < count; ++i)
        out.push_back(rgbHex(colors[i]));
    return out;
}

platform::ImageRef bgraImage(int64_t width, int64_t height, std::vector<uint8_t> bgra,
                             double scale = 1) {
    return platform::Image::make(width, height, std::move(bgra), scale);
}

} // namespace

TEST(BuiltInPalettes, HaveTheirNamesFamiliesAndSizes) {
    struct Row {
        const PaletteRef& palette;
        std::string name;
        std::optional<SpecialCase> family;
        size_t count;
        int64_t groupLength;
    };
    // DL 16 has no family and groups of one; the three grid palettes group by eight. No built-in
    // palette lists separate group lengths.
    const Row rows[] = {
        {Palette::dl16(), "DL 16", std::nullopt, 16, 1},
        {Palette::rrggbb(), "RRGGBB", SpecialCase::rrggbb, 64, 8},
        {Palette::hhhhssbb(), "HHHHSSBB", SpecialCase::hhhhssbb, 148, 8},
        {Palette::rrrgggbb(), "RRRGGGBB", SpecialCase::rrrgggbb, 256, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.palette->name(), row.name);
        EXPECT_EQ(row.palette->specialCase(), row.family);
        EXPECT_EQ(row.palette->colors().size(), row.count);
        EXPECT_EQ(row.palette->defaultGroupLength(), row.groupLength);
        EXPECT_TRUE(row.palette->groupLengths().empty());
        for (const ColorComponents& c : row.palette->colors()) {
            EXPECT_EQ(c.opacity, 255);
            EXPECT_EQ(c.colorSpace, platform::ColorSpace::sRGB);
        }
    }
}

// The two comparisons only pass if each accessor hands back the same palette each time.
TEST(BuiltInPalettes, AreBuiltOnceAndShared) {
    // Held across the second access, so a palette built anew could not reuse the address.
    const PaletteRef dl16 = Palette::dl16();
    const PaletteRef rrrgggbb = Palette::rrrgggbb();
    EXPECT_EQ(Palette::dl16().get(), dl16.get());
    EXPECT_EQ(Palette::rrrgggbb().get(), rrrgggbb.get());
}

TEST(BuiltInPalettes, Dl16ColoursInOrder) {
    EXPECT_EQ(hexList(Palette::dl16()->colors()),
              (std::vector<std::string>{"FFFFFF", "AAAAAA", "555555", "000000", "B22419", "FF3329",
                                        "FF9400", "FFCC00", "38A13D", "4CD963", "4BBEFF", "147AF5",
                                        "5957D6", "FF80C6", "E6B98C", "8C5A28"}));
}

TEST(BuiltInPalettes, GridPalettesRunRedOutermostBlueInnermost) {
    // Blue steps first, then green, then red: 0/55/AA/FF, and 00/24/48/…/FC for the
    // eight red and green levels.
    const auto& rgb = Palette::rrggbb()->colors();
    EXPECT_EQ(hexList(rgb, 0, 8),
              (std::vector<std::string>{"000000", "000055", "0000AA", "0000FF", "005500", "005555",
                                        "0055AA", "0055FF"}));
    // Each red level holds 4 green × 4 blue = 16 colours, so index 15 is the last with red 00 and
    // 16 is the first with red 55. Index 39 = 2×16 + 1×4 + 3 is red AA, green 55, blue FF.
    EXPECT_EQ(hexList(rgb, 15, 2), (std::vector<std::string>{"00FFFF", "550000"}));
    EXPECT_EQ(rgbHex(rgb[39]), "AA55FF");
    EXPECT_EQ(rgbHex(rgb.back()), "FFFFFF");

    const auto& rrrgggbb = Palette::rrrgggbb()->colors();
    EXPECT_EQ(hexList(rrrgggbb, 0, 8),
              (std::vector<std::string>{"000000", "000055", "0000AA", "0000FF", "002400", "002455",
                                        "0024AA", "0024FF"}));
    EXPECT_EQ(hexList(rrrgggbb, 28, 6), (std::vector<std::string>{"00FC00", "00FC55", "00FCAA",
                                                                  "00FCFF", "240000", "240055"}));
    // Here each red level holds 8 × 4 = 32 colours. Index 101 = 3×32 + 1×4 + 1 gives red 3×0x24 =
    // 6C, green 24, blue 55; index 222 = 6×32 + 7×4 + 2 gives D8, FC, AA.
    EXPECT_EQ(rgbHex(rrrgggbb[101]), "6C2455");
    EXPECT_EQ(rgbHex(rrrgggbb[222]), "D8FCAA");
    EXPECT_EQ(rgbHex(rrrgggbb.back()), "FCFCFF"); // the top red/green level is 252
}

// The first sixteen are hues at full brightness, the next four the same hues at AA, and entries
// 144 to 147 close the list with four greys.
TEST(BuiltInPalettes, HueSaturationBrightnessPaletteTruncatesItsChannels) {
    const auto& colors = Palette::hhhhssbb()->colors();
    EXPECT_EQ(hexList(colors, 0, 16),
              (std::vector<std::string>{"FF0000", "FF5F00", "FFBF00", "DFFF00", "7FFF00", "1FFF00",
                                        "00FF3F", "00FF9F", "00FFFF", "009FFF", "003FFF", "1F00FF",
                                        "7F00FF", "DF00FF", "FF00BF", "FF005F"}));
    EXPECT_EQ(hexList(colors, 16, 4),
              (std::vector<std::string>{"AA0000", "AA3F00", "AA7F00", "94AA00"}));
    EXPECT_EQ(hexList(colors, 144),
              (std::vector<std::string>{"FFFFFF", "AAAAAA", "555555", "000000"}));
}

// The constructor checks nothing, so empty lists, repeats and a negative group length are all
// stored as given.
TEST(Palette, MemberwiseInitialiserStoresAnyValues) {
    Palette empty("Empty", std::nullopt, {}, 0, {});
    EXPECT_TRUE(empty.colors().empty());
    EXPECT_EQ(empty.defaultGroupLength(), 0);

    // Repeats, a negative group length and lengths that fit no colour list are all kept.
    Palette p("Mine", SpecialCase::rrrgggbb, {makeColor(1, 2, 3), makeColor(1, 2, 3)}, -3, {2, 5});
    EXPECT_EQ(hexList(p.colors()), (std::vector<std::string>{"010203", "010203"}));
    EXPECT_EQ(p.specialCase(), SpecialCase::rrrgggbb);
    EXPECT_EQ(p.defaultGroupLength(), -3);
    EXPECT_EQ(p.groupLengths(), (std::vector<int64_t>{2, 5}));
    // A new name is a new identity.
    const Palette renamed("Renamed", std::nullopt, {}, 0, {});
    EXPECT_FALSE(p == renamed);
    p.setName("Renamed");
    EXPECT_TRUE(p == renamed);
}

// Colours, family and group lengths differ between a and b, yet they compare equal.
TEST(Palette, EqualityIsByNameOnly) {
    Palette a("Same", std::nullopt, {makeColor(1, 1, 1)}, 1, {});
    Palette b("Same", SpecialCase::rrggbb, {makeColor(9, 9, 9)}, 8, {4});
    Palette c("Other", std::nullopt, {makeColor(1, 1, 1)}, 1, {});
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
}

TEST(PaletteFromImage, ReadsTheRowLeftToRightKeepingRepeats) {
    // B, G, R, A per pixel: red, green, red.
    auto image = bgraImage(3, 1, {0, 0, 255, 255, 0, 255, 0, 255, 0, 0, 255, 255});
    // The arguments are the name, the image, the default group length and the group lengths, kept
    // as given.
    auto p = Palette::fromImage("Strip", *image, 4, {1, 2});
    ASSERT_TRUE(p);
    EXPECT_EQ(hexList(p->colors()), (std::vector<std::string>{"FF0000", "00FF00", "FF0000"}));
    EXPECT_EQ(p->name(), "Strip");
    EXPECT_FALSE(p->specialCase());
    EXPECT_EQ(p->defaultGroupLength(), 4);
    EXPECT_EQ(p->groupLengths(), (std::vector<int64_t>{1, 2}));
}

TEST(PaletteFromImage, KeepsTranslucentColoursPremultiplied) {
    // Pixel one is full red at opacity 128 and reads back with red 128; pixel two has colour bytes
    // but opacity 0 and reads back as 000000.
    auto image = bgraImage(2, 1, {0, 0, 255, 128, 10, 20, 30, 0});
    auto p = Palette::fromImage("Half", *image, 1, {});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->colors()[0].red, 128);
    EXPECT_EQ(p->colors()[0].opacity, 128);
    EXPECT_EQ(rgbHex(p->colors()[1]), "000000");
    EXPECT_EQ(p->colors()[1].opacity, 0);
}

TEST(PaletteFromImage, HeightIsMeasuredInPoints) {
    // 4 × 2 pixels at scale 2 is 2 × 1 points: one colour a point.
    std::vector<uint8_t> bgra;
    for (int y = 0; y < 2; ++y)
        for (uint8_t red : {10, 10, 200, 200})
            bgra.insert(bgra.end(), {0, 0, red, 255});
    // At scale 2 each point covers two pixels across, so the four pixels give the two colours
    // 0A0000 and C80000.
    auto p = Palette::fromImage("Retina", *bgraImage(4, 2, bgra, 2), 1, {});
    ASSERT_TRUE(p);
    EXPECT_EQ(hexList(p->colors()), (std::vector<std::string>{"0A0000", "C80000"}));

    // One pixel tall at scale 2 is half a point, so no palette is made.
    EXPECT_FALSE(Palette::fromImage("Short", *bgraImage(2, 1, std::vector<uint8_t>(8), 2), 1, {}));
}

TEST(PaletteFromImage, RefusesImagesNotOnePointTallOrTooLarge) {
    // Two pixels at scale 1 is two points tall; the second image is one pixel wider than
    // BitmapContext::maxSide.
    EXPECT_FALSE(Palette::fromImage("Tall", *bgraImage(3, 2, std::vector<uint8_t>(24)), 1, {}));
    const int64_t tooWide = platform::BitmapContext::maxSide + 1;
    auto wide = bgraImage(tooWide, 1, std::vector<uint8_t>(size_t(tooWide) * 4));
    EXPECT_FALSE(Palette::fromImage("Wide", *wide, 1, {}));
}
