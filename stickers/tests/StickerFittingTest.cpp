/*
 * Checks how a sprite is placed on a sticker canvas and drawn there. placeSprite turns a sprite
 * size and a target's canvas size and size rule into a whole scale, a canvas size and offsets.
 * fitImage paints the sprite at that placement. fitSticker and fitAnimation do this for each
 * frame, or refuse with a message. The helpers below turn pixels into strings and back, so
 * expected images can be written as character grids.
 */
#include "stickers/StickerFitting.h"

#include <gtest/gtest.h>

using namespace dotloom::stickers;

namespace {

// Turns each character into one BGRA pixel: '.' is fully transparent, and any other character goes
// in the first channel with alpha 255. The width comes from rows[0], so rows must be non-empty and
// of equal length.
platform::ImageRef sprite(const std::vector<std::string>& rows) {
    std::vector<uint8_t> bgra;
    for (const std::string& row : rows)
        for (char c : row)
            bgra.insert(bgra.end(), {uint8_t(c == '.' ? 0 : c), 0, 0, uint8_t(c == '.' ? 0 : 255)});
    return platform::Image::make(int64_t(rows[0].size()), int64_t(rows.size()), std::move(bgra));
}

// Reads the alpha byte of each pixel: a clear pixel gives '.', and any other pixel gives back its
// first channel as the character.
std::vector<std::string> rowsOf(const platform::Image& image) {
    std::vector<std::string> rows;
    for (int64_t y = 0; y < image.height(); ++y) {
        std::string row;
        for (int64_t x = 0; x < image.width(); ++x)
            row += image.pixel(x, y)[3] ? char(image.pixel(x, y)[0]) : '.';
        rows.push_back(row);
    }
    return rows;
}

} // namespace

// The largest whole scale that fits, centred; a Telegram sticker keeps its
// shorter side and has its longer one padded to exactly 512.
TEST(StickerFitting, PlacesEachSpriteAtTheLargestWholeScale) {
    struct Case {
        StickerTarget target;
        int64_t width, height;
        Placement want;
    };
    // For whatsapp 30x20, 512/30 floors to 17, so the sprite becomes 510x340 with left (512-510)/2
    // = 1 and top (512-340)/2 = 86. For telegram 7x1, 7*73 = 511, and the leftover 1 halves down
    // to a left of 0. For discord-emoji 33x7, the scale is 3, giving 99x21 with offsets 14 and 53.
    const Case cases[] = {
        {StickerTarget::whatsapp, 16, 16, {32, 512, 512, 0, 0}},
        {StickerTarget::whatsapp, 30, 20, {17, 512, 512, 1, 86}},
        {StickerTarget::whatsapp, 512, 512, {1, 512, 512, 0, 0}},
        {StickerTarget::telegram, 30, 20, {17, 512, 340, 1, 0}},
        {StickerTarget::telegram, 20, 30, {17, 340, 512, 0, 1}},
        {StickerTarget::telegram, 16, 16, {32, 512, 512, 0, 0}},
        {StickerTarget::telegram, 7, 1, {73, 512, 73, 0, 0}},
        {StickerTarget::telegramEmoji, 16, 16, {6, 100, 100, 2, 2}},
        {StickerTarget::discord, 24, 24, {13, 320, 320, 4, 4}},
        {StickerTarget::slack, 1, 1, {128, 128, 128, 0, 0}},
        {StickerTarget::discordEmoji, 33, 7, {3, 128, 128, 14, 53}},
    };
    for (const Case& c : cases) {
        const StickerRules& rules = stickerRules(c.target);
        // Each failure is labelled with the target and size, since every case runs in one loop.
        SCOPED_TRACE(std::string(rawValue(c.target)) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        const auto placement =
            placeSprite(c.width, c.height, rules.width, rules.height, rules.sizeRule);
        ASSERT_TRUE(placement);
        EXPECT_EQ(placement->scale, c.want.scale);
        EXPECT_EQ(placement->canvasWidth, c.want.canvasWidth);
        EXPECT_EQ(placement->canvasHeight, c.want.canvasHeight);
        EXPECT_EQ(placement->left, c.want.left);
        EXPECT_EQ(placement->top, c.want.top);
    }
}

TEST(StickerFitting, DrawsHardEdgedBlocksOnAClearCanvas) {
    // A 2x1 sprite in 7x4 gets scale min(7/2, 4/1) = 3, so it becomes 6x3 at 0,0. The 'a' fills a
    // 3x3 block, and the '.' pixels and the leftover canvas stay clear.
    const auto placement = placeSprite(2, 1, 7, 4, SizeRule::exact);
    ASSERT_TRUE(placement);
    const platform::ImageRef fitted = fitImage(*sprite({"a."}), *placement);
    EXPECT_EQ(rowsOf(*fitted),
              (std::vector<std::string>{"aaa....", "aaa....", "aaa....", "......."}));
    // With oneSideExact, a 1x2 sprite in 8x8 gets scale 4, and the canvas shrinks its width to the
    // sprite's 4.
    const auto tall = placeSprite(1, 2, 8, 8, SizeRule::oneSideExact);
    ASSERT_TRUE(tall);
    EXPECT_EQ(
        rowsOf(*fitImage(*sprite({"b", "c"}), *tall)),
        (std::vector<std::string>{"bbbb", "bbbb", "bbbb", "bbbb", "cccc", "cccc", "cccc", "cccc"}));
}

TEST(StickerFitting, RefusesASpriteLargerThanTheStickerNamingWhatFits) {
    // One all-zero frame 129 wide, which does not fit slack's 128 even at scale 1.
    const platform::Animation big{
        {{platform::Image::make(129, 20, std::vector<uint8_t>(129 * 20 * 4)), 0}}};
    const FitResult fitted = fitSticker(big, stickerRules(StickerTarget::slack));
    EXPECT_FALSE(fitted.animation);
    EXPECT_EQ(fitted.error,
              "the sprite is 129x20, larger than the sticker's 128x128: the largest sprite that "
              "fits is 128x128");
}

TEST(StickerFitting, KeepsEveryFrameAndItsDuration) {
    // Two 1x1 frames scaled 2 into 2x2; the second frame keeps its 250 ms.
    const platform::Animation moving{{{sprite({"a"}), 100}, {sprite({"b"}), 250}}};
    const FitResult fitted = fitAnimation(moving, 2, 2, SizeRule::exact);
    ASSERT_TRUE(fitted.animation);
    ASSERT_EQ(fitted.animation->frames.size(), 2u);
    EXPECT_EQ(rowsOf(*fitted.animation->frames[1].image), (std::vector<std::string>{"bb", "bb"}));
    EXPECT_EQ(fitted.animation->frames[1].durationMs, 250);
}
