/*
 * Tests ColorComponents. fromHex reads the four hex lengths leniently and refuses text where it
 * finds no colour. Equality treats every fully transparent colour as one and ignores the colour
 * space. Conversion to platform colours keeps the colour's own space.
 */
#include "kit/values/ColorComponents.h"

#include <gtest/gtest.h>

#include <string>

using dotloom::ColorComponents;
using platform::ColorSpace;

TEST(ColorComponents, ParsesTheFourHexForms) {
    struct Case {
        std::string text;
        int red, green, blue, opacity;
    };
    // Short forms double each digit, so "#F80" gives 255, 136, 0. "0x12" is the value 0x0012: its
    // digits 0, 0, 1, 2 double to 00, 00, 11, 22, giving blue 17 and opacity 34.
    const Case cases[] = {
        {"#FF8000", 255, 128, 0, 255},   {"FF8000", 255, 128, 0, 255},
        {"#FF800080", 255, 128, 0, 128}, {"#F80", 255, 136, 0, 255},
        {"#F808", 255, 136, 0, 136},     {"ff8000", 255, 128, 0, 255},
        {"#12zz56", 0, 0, 18, 255}, // the count picks the form even when the scan stops
        {" FFF", 0, 255, 255, 255}, // white space skipped; 4 characters read as RGBA 0FFF
        {"0x12", 0, 0, 17, 34},     // "0x" prefix accepted inside an RGBA count
    };
    for (const auto& c : cases) {
        auto color = ColorComponents::fromHex(c.text);
        ASSERT_TRUE(color) << c.text;
        // Every colour read from hex is tagged sRGB, whatever the text.
        EXPECT_EQ(color->colorSpace, ColorSpace::sRGB);
        EXPECT_EQ(
            std::tuple(int(color->red), int(color->green), int(color->blue), int(color->opacity)),
            std::tuple(c.red, c.green, c.blue, c.opacity))
            << c.text;
    }
}

TEST(ColorComponents, RejectsWhatIsNotAColour) {
    // "##FFF" still has four characters after one '#' is stripped, but the scanner then meets a
    // second '#' and finds no digit. The other entries are wrong lengths, text with no hex digit,
    // or a run of 1000 digits.
    const std::string rejected[] = {"##FFF",
                                    "#FFFFF",
                                    "#FFFFFFF",
                                    "",
                                    "#",
                                    "#GGGGGG",
                                    "zzz",
                                    std::string(1000, 'F'),
                                    std::string("\0\0\0", 3),
                                    "#\xC3\xA9\xC3\xA9\xC3\xA9",
                                    "    "};
    for (const auto& text : rejected)
        EXPECT_FALSE(ColorComponents::fromHex(text)) << text;
}

TEST(ColorComponents, EqualityIgnoresSpaceAndTheChannelsOfTransparentColours) {
    using dotloom::makeColor;
    // A colour with opacity 0 equals clear whatever its channels or space. Opaque colours are
    // compared by channels and opacity only.
    EXPECT_EQ(ColorComponents::clear, makeColor(10, 20, 30, 0, ColorSpace::displayP3));
    EXPECT_EQ(makeColor(10, 20, 30, 0), ColorComponents::clear);
    EXPECT_EQ(makeColor(10, 20, 30, 255), makeColor(10, 20, 30, 255, ColorSpace::displayP3));
    EXPECT_NE(makeColor(10, 20, 30, 255), makeColor(10, 20, 30, 254));
    EXPECT_NE(makeColor(10, 20, 30, 255), makeColor(10, 20, 31, 255));
    EXPECT_NE(ColorComponents::clear, makeColor(0, 0, 0, 1));
}

TEST(ColorComponents, ConvertsToPlatformColoursInItsOwnSpace) {
    // A channel of 255 becomes 1.0, and opacity 128 becomes 128/255. The component's space is
    // carried through unchanged.
    auto p3 = dotloom::uiColor(dotloom::makeColor(255, 0, 0, 128, ColorSpace::displayP3));
    EXPECT_EQ(p3.colorSpace, ColorSpace::displayP3);
    EXPECT_DOUBLE_EQ(p3.red, 1.0);
    EXPECT_DOUBLE_EQ(p3.alpha, 128 / 255.0);
    auto srgb = dotloom::colorValue(dotloom::makeColor(255, 0, 0, 128));
    EXPECT_EQ(srgb.colorSpace, ColorSpace::sRGB);
    EXPECT_DOUBLE_EQ(srgb.opacity, 128 / 255.0);
}
