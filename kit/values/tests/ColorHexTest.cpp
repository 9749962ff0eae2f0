/*
 * Checks that hex writes eight upper-case digits with leading zeros, in red, green, blue, opacity
 * order, and that fromHex reads that text back to the same four channels.
 */
#include "kit/values/ColorHex.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace dotloom;

TEST(ColorHex, EightCapitalDigitsThatReadBack) {
    const auto color = makeColor(0x0A, 0xB0, 0xFF, 0x00);
    EXPECT_EQ(hex(color), "0AB0FF00");
    const auto back = ColorComponents::fromHex(hex(color));
    ASSERT_TRUE(back);
    EXPECT_EQ(std::tuple(back->red, back->green, back->blue, back->opacity),
              std::tuple(color.red, color.green, color.blue, color.opacity));
}
