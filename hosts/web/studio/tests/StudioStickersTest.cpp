/*
 * Tests that the Studio turns a sprite into a sticker file each target takes, or refuses with a
 * reason and a marked rule. Each test builds sprites with the local `sprite` helper and passes
 * them to `makeStudioSticker` or `makeStudioPack` with the page encoder and a header probe. It
 * then checks the error text, the rule marks, and the bytes as the probe reads them back. The pack
 * test also checks the file list `packJson` describes and the errors for a non-emoji, too few
 * stickers and an animated telegram pack.
 */
#include "hosts/web/studio/StudioStickers.h"
#include "hosts/web/studio/PageStickerEncoder.h"

#include "stickers/HeaderProbe.h"
#include "stickers/native/NativeStickerCodecs.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace dotloom;
using namespace dotloom::stickers;

namespace {

// The page's encoders stood in for by the native ones: the same formats, so the
// module's side of every sticker is what a page gets.
PageStickerEncoder pageEncoder() {
    // Each call forwards format, picture and effort unchanged to a new `NativeStickerEncoder`.
    return PageStickerEncoder(
        [](StickerFormat format, const platform::Animation& picture, EncodeEffort effort) {
            return NativeStickerEncoder().encode(format, picture, effort);
        });
}

// One frame per entry of `durations`, in milliseconds, so the default `{0}` gives a single still
// frame. Every third pixel between the first and last rows is made opaque. The colour channel it
// sets is `i % 3`, so consecutive frames differ. For example, side 16 sets pixels 16, 19, … up to
// 238.
platform::Animation sprite(int64_t side, std::vector<int> durations = {0}) {
    platform::Animation animation;
    for (size_t i = 0; i < durations.size(); ++i) {
        // Zero-filled, so every pixel starts fully transparent.
        std::vector<uint8_t> bgra(size_t(side * side * 4), 0);
        for (int64_t p = side; p < side * side - side; p += 3)
            bgra[size_t(p) * 4 + i % 3] = bgra[size_t(p) * 4 + 3] = 255;
        animation.frames.push_back(
            {platform::Image::make(side, side, std::move(bgra)), durations[i]});
    }
    return animation;
}

// Joins with commas the rules whose mark says failed; marks with no `ok` value are skipped, and
// the result is empty when none failed.
std::string failingRules(const StudioSticker& sticker) {
    std::string failing;
    for (const StickerRuleMark& mark : sticker.marks)
        if (mark.ok && !*mark.ok) failing += (failing.empty() ? "" : ",") + mark.rule;
    return failing;
}

} // namespace

// A still and (where the page can write one) an animated sticker for every
// target, each rule marked kept and the file read back at the target's size.
TEST(StudioStickers, EveryTargetsStickersKeepItsRules) {
    // The listed targets must match `allTargets()` in number, so no target goes untested.
    const auto targets = nlohmann::json::parse(stickerTargetsJson());
    ASSERT_EQ(targets.size(), allTargets().size());
    for (const auto& target : targets) {
        const StickerTarget which = *targetFromRaw(target["target"].get<std::string>());
        for (const bool animated : {false, true}) {
            const auto& pack = target["pack"][animated ? "animated" : "still"];
            // Skips a kind the target has no pack format for, and WebM, which the last refusal
            // case shows is left to the command line.
            if (pack.is_null() || pack == "webm") continue;
            SCOPED_TRACE(target["target"].get<std::string>() + (animated ? " animated" : " still"));
            // The animated case has two frames of 100 and 200 ms.
            const StudioSticker sticker = makeStudioSticker(
                sprite(16, animated ? std::vector{100, 200} : std::vector{0}), which,
                "sticker." + pack.get<std::string>(), pageEncoder(), HeaderStickerProbe());
            ASSERT_EQ(sticker.error, "");
            EXPECT_EQ(failingRules(sticker), "");
            for (const StickerRuleMark& mark : sticker.marks)
                EXPECT_TRUE(mark.ok) << mark.rule;
            const ProbeResult read = HeaderStickerProbe().probe(sticker.file.bytes);
            ASSERT_TRUE(read.info);
            // The sprite is square, so its longer side must equal the target's `width` after
            // encoding.
            EXPECT_EQ(std::max(read.info->width, read.info->height), target["width"]);
            EXPECT_EQ(read.info->frames, animated ? 2u : 1u);
        }
    }
}

// Each refusal says why and marks the rule it breaks.
TEST(StudioStickers, RefusalsMarkTheRuleTheyBreak) {
    struct Case {
        StickerTarget target;
        platform::Animation sprite;
        std::string fileName, rule, says;
    };
    // Each case breaks one rule. A 200-pixel Slack sprite is too large, and a 5 ms WhatsApp frame
    // is too short. Two 3000 ms frames total 6 s for Discord. A PNG is the wrong format for
    // WhatsApp, and a Telegram WebM is pointed to the command.
    const std::vector<Case> cases = {
        {StickerTarget::slack, sprite(200), "s.png", "size", "largest"},
        {StickerTarget::whatsapp, sprite(16, {5, 100}), "s.webp", "frames", "Frame 1 lasts 5 ms"},
        {StickerTarget::discord, sprite(16, {3000, 3000}), "s.png", "duration", "lasts 6 s"},
        {StickerTarget::whatsapp, sprite(16), "s.png", "format", "as .webp files"},
        {StickerTarget::telegram, sprite(16, {100, 100}), "s.webm", "format",
         "dotloom sticker SPRITE --for telegram -o sticker.webm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName + " for " + std::string(rawValue(c.target)));
        const StudioSticker sticker =
            makeStudioSticker(c.sprite, c.target, c.fileName, pageEncoder(), HeaderStickerProbe());
        EXPECT_NE(sticker.error.find(c.says), std::string::npos) << sticker.error;
        EXPECT_EQ(failingRules(sticker), c.rule);
        // A refused sticker carries no bytes.
        EXPECT_TRUE(sticker.file.bytes.empty());
    }
}

TEST(StudioStickers, WhatsAppPackIsMadeAndCheckedWhole) {
    // Three stickers of sides 16, 17 and 18, each with two emoji.
    StudioPackRequest request{StickerTarget::whatsapp, "Cat Moods", "Dotloom", {}};
    for (int i = 0; i < 3; ++i)
        request.stickers.push_back({sprite(16 + i), "😀 🎉"});
    const StudioPack pack = makeStudioPack(request, pageEncoder(), HeaderStickerProbe());
    ASSERT_EQ(pack.error, "");
    EXPECT_TRUE(pack.problems.empty()) << pack.problems.front().message;
    const auto described = nlohmann::json::parse(packJson(pack));
    std::vector<std::string> paths;
    for (const auto& file : described["files"])
        paths.push_back(file["path"]);
    // Stickers sit in a folder named from the pack name, lowercased with an underscore, numbered
    // from 01, with a tray image. `contents.json` comes first and `pack.json` last.
    EXPECT_EQ(paths,
              (std::vector<std::string>{"contents.json", "cat_moods/01.webp", "cat_moods/02.webp",
                                        "cat_moods/03.webp", "cat_moods/tray.png", "pack.json"}));

    // Stickers are numbered from 1 in errors, so index 1 is "Sticker 2".
    request.stickers[1].emoji = "cat";
    EXPECT_EQ(makeStudioPack(request, pageEncoder(), HeaderStickerProbe()).error,
              "Sticker 2: \"cat\" is not emoji.");
    // Two stickers are below WhatsApp's minimum of three, and a refused pack has no files.
    request.stickers.resize(2);
    request.stickers[1].emoji = "😀";
    const StudioPack tooFew = makeStudioPack(request, pageEncoder(), HeaderStickerProbe());
    EXPECT_NE(tooFew.error.find("whatsapp packs have 3 to 30"), std::string::npos) << tooFew.error;
    EXPECT_TRUE(tooFew.files.empty());

    // A two-frame Telegram sticker is animated, so the pack is refused with the command to use
    // instead.
    const StudioPack video =
        makeStudioPack({StickerTarget::telegram, "Waves", "Me", {{sprite(16, {100, 100}), "😀"}}},
                       pageEncoder(), HeaderStickerProbe());
    EXPECT_EQ(video.error, "Animated telegram stickers (WebM) are made by the command: dotloom "
                           "pack SPRITES… --for telegram.");
}
