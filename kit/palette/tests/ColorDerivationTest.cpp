/*
 * Tests how palettes derive a highlight and a shadow from a colour. Table rows pair an input
 * "RRGGBB" with the expected highlight and shadow, and SCOPED_TRACE names the failing row. Other
 * cases check the grid palettes' stepping along their levels, that HHHHSSBB gives the same answers
 * as DL 16, that opacity is kept and every answer is sRGB, and that Display P3 input is converted
 * before anything is derived.
 */
#include "PaletteTestSupport.h"
#include "kit/palette/Palette.h"

#include <gtest/gtest.h>

using namespace dotloom;
using dotloom::test::fromRGBHex;
using dotloom::test::rgbHex;

namespace {

struct Derivation {
    const char* color;
    const char* highlight;
    const char* shadow;
};

} // namespace

// The rows are DL 16's own sixteen colours; the ends of the range stay put, so white's highlight
// is FFFFFF and black's shadow is 000000.
TEST(ColorDerivation, Dl16FollowsTheBrightnessRules) {
    const Derivation table[] = {
        {"FFFFFF", "FFFFFF", "AAAAAA"}, {"AAAAAA", "FEFEFE", "555555"},
        {"555555", "A9A9A9", "000000"}, {"000000", "545454", "000000"},
        {"B22419", "FF3323", "5D120D"}, {"FF3329", "FF847D", "AA221B"},
        {"FF9400", "FFB754", "AA6200"}, {"FFCC00", "FFDC54", "AA8800"},
        {"38A13D", "55F55D", "1A4C1C"}, {"4CD963", "59FF74", "2E843C"},
        {"4BBEFF", "9FDCFF", "327EAA"}, {"147AF5", "147EFF", "0D4FA0"},
        {"5957D6", "6A67FF", "353481"}, {"FF80C6", "FFD4EC", "AA5584"},
        {"E6B98C", "FFCD9B", "917458"}, {"8C5A28", "E09040", "37230F"},
    };
    const Palette& dl16 = *Palette::dl16();
    for (const Derivation& row : table) {
        SCOPED_TRACE(row.color);
        const ColorComponents c = fromRGBHex(row.color);
        EXPECT_EQ(rgbHex(dl16.highlight(c)), row.highlight);
        EXPECT_EQ(rgbHex(dl16.shadow(c)), row.shadow);
    }
}

TEST(ColorDerivation, GridPalettesStepAlongTheirLevels) {
    struct Row {
        const PaletteRef& palette;
        const char* color;
        const char* highlight;
        const char* shadow;
    };
    // RRGGBB steps by 0x55 and clamps: AB0156 gives FF56AB (AB+55 capped at FF, 01+55, 56+55) and
    // 560001 (AB-55, 01-55 floored at 0, 56-55). RRRGGGBB steps red and green by 0x24 and blue by
    // 0x55: DBDC23 gives FFFF78 and B7B800.
    const Row table[] = {
        {Palette::rrggbb(), "000000", "555555", "000000"}, // pure: zero channels lift
        {Palette::rrggbb(), "550000", "AA0000", "000000"}, // not pure: zeros stay
        {Palette::rrggbb(), "FF0000", "FF5555", "AA0000"},
        {Palette::rrggbb(), "AA5500", "FFAA00", "550000"},
        {Palette::rrggbb(), "AB0156", "FF56AB", "560001"},
        {Palette::rrrgggbb(), "000000", "242455", "000000"},
        {Palette::rrrgggbb(), "FF0000", "FF2455", "DB0000"},
        {Palette::rrrgggbb(), "FC0000", "FF0000", "D80000"},
        {Palette::rrrgggbb(), "FCFCFF", "FFFFFF", "D8D8AA"},
        {Palette::rrrgggbb(), "DBDC23", "FFFF78", "B7B800"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.palette->name() + " " + row.color);
        const ColorComponents c = fromRGBHex(row.color);
        EXPECT_EQ(rgbHex(row.palette->highlight(c)), row.highlight);
        EXPECT_EQ(rgbHex(row.palette->shadow(c)), row.shadow);
    }
}

// Both expected values also appear in the DL 16 table, for 000000 and FF3329.
TEST(ColorDerivation, HueSaturationPaletteUsesTheBrightnessRules) {
    const Palette& hsb = *Palette::hhhhssbb();
    EXPECT_EQ(rgbHex(hsb.highlight(fromRGBHex("000000"))), "545454");
    EXPECT_EQ(rgbHex(hsb.shadow(fromRGBHex("FF3329"))), "AA221B");
}

TEST(ColorDerivation, KeepsOpacityAndAnswersInSRGB) {
    // Built from Display P3 input, so each result shows the conversion to sRGB, and opacity 0 and
    // 1 show that nothing divides by it.
    for (const PaletteRef* palette : {&Palette::dl16(), &Palette::rrggbb(), &Palette::rrrgggbb()}) {
        for (uint8_t opacity : {0, 1, 128, 255}) {
            const ColorComponents c =
                makeColor(0x55, 0x20, 0x80, opacity, platform::ColorSpace::displayP3);
            for (ColorComponents out : {(*palette)->highlight(c), (*palette)->shadow(c)}) {
                EXPECT_EQ(out.opacity, opacity);
                EXPECT_EQ(out.colorSpace, platform::ColorSpace::sRGB);
            }
        }
    }
}

TEST(ColorDerivation, DisplayP3InputIsConvertedToSRGBFirst) {
    const Palette& dl16 = *Palette::dl16();
    const auto p3 = [](uint8_t r, uint8_t g, uint8_t b) {
        return makeColor(r, g, b, 255, platform::ColorSpace::displayP3);
    };
    // Greys are the same in both spaces.
    EXPECT_EQ(rgbHex(dl16.highlight(p3(255, 255, 255))), "FFFFFF");
    EXPECT_EQ(rgbHex(dl16.shadow(p3(255, 255, 255))), "AAAAAA");
    // P3 red lies outside sRGB: its highlight is a paler full red, clamped into range
    // rather than wrapped around.
    const ColorComponents paler = dl16.highlight(p3(255, 0, 0));
    EXPECT_EQ(paler.red, 255);
    EXPECT_GT(paler.green, 0);
    EXPECT_LT(paler.green, 0x80);
    // A P3 colour inside the sRGB gamut differs from the same numbers in sRGB.
    EXPECT_NE(dl16.shadow(p3(200, 100, 50)), dl16.shadow(makeColor(200, 100, 50)));
}
