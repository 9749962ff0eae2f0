/*
 * Tests strictHexColor. Each of the four digit counts is read as fromHex reads it, with or without
 * '#' and in either letter case. Surrounding white space, a sign, "0x", a second '#', an embedded
 * NUL or a wrong count is refused.
 */
#include "kit/values/StrictHexColor.h"

#include <gtest/gtest.h>

#include <string>

using dotloom::ColorComponents;
using dotloom::strictHexColor;

TEST(StrictHexColor, ReadsExactlyTheFourFormsAndNothingAroundThem) {
    // Short forms double each digit, so in "#f80c" the 8 gives green 136 and the c gives opacity
    // 0xCC = 204.
    const std::pair<std::string, ColorComponents> read[] = {
        {"F00", dotloom::makeColor(255, 0, 0)},
        {"#f80c", dotloom::makeColor(255, 136, 0, 204)},
        {"#12AB5f", dotloom::makeColor(0x12, 0xAB, 0x5F)},
        {"00000000", ColorComponents::clear},
    };
    for (const auto& [text, color] : read) {
        const auto parsed = strictHexColor(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(*parsed, color) << text;
    }
    // "0x12" is refused here even though fromHex reads it, because 'x' is not a hex digit.
    const std::string refused[] = {"F00 ",
                                   " F00",
                                   "#FFF#",
                                   "f0g",
                                   "#12345G",
                                   "0x12",
                                   "##FFF",
                                   "#FFFFF",
                                   "",
                                   "#",
                                   "F0\n",
                                   "+FFF",
                                   "\xEF\xBC\xA6"
                                   "00",
                                   std::string("F\0"
                                               "0",
                                               3)};
    for (const auto& text : refused)
        EXPECT_FALSE(strictHexColor(text)) << text;
}
