/*
 * Tests that splitEmoji breaks text into whole emoji and refuses anything else, and that
 * characterCount counts characters and rejects bad UTF-8.
 */
#include "stickers/Emoji.h"

#include <gtest/gtest.h>

using namespace dotloom::stickers;

TEST(Emoji, SplitsWholeEmojiAndRefusesOtherText) {
    using List = std::vector<std::string>;
    const struct {
        const char* text;
        std::optional<List> want;
    } cases[] = {
        {"😀", List{"😀"}},
        {"😀🎉", List{"😀", "🎉"}},
        {" 😀  🎉 ", List{"😀", "🎉"}},
        {"👍🏽", List{"👍🏽"}},                     // skin tone
        {"❤️", List{"❤️"}},                         // variation selector
        {"👩‍👩‍👧", List{"👩‍👩‍👧"}}, // joined people
        {"🇫🇷🇯🇵", List{"🇫🇷", "🇯🇵"}},                         // flags
        {"1️⃣", List{"1️⃣"}},                       // keycap
        {"", List{}},
        {"a", std::nullopt},
        {"😀x", std::nullopt},
        {"🇫", std::nullopt},
        {"\xF0\x9F\x98", std::nullopt}, // cut short
        {"\xC0\x80", std::nullopt},     // overlong
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(splitEmoji(c.text), c.want);
    }
    // "Näme 😀" counts as 6 characters: N, ä, m, e, the space and the emoji, not its UTF-8 bytes.
    EXPECT_EQ(characterCount("Näme 😀"), 6u);
    EXPECT_EQ(characterCount("\xFF"), std::nullopt);
}
