#include "stickers/StickerRules.h"

#include <algorithm>
#include <array>

namespace dotloom::stickers {

namespace {

using F = StickerFormat;

constexpr ByteLimit kilobytes(int64_t count, std::string_view text) {
    return {count * 1000, text};
}
constexpr ByteLimit kibibytes(int64_t count, std::string_view text) {
    return {count * 1024, text};
}

// Telegram: "Stickers" in Telegram's documentation for developers
// (core.telegram.org/stickers): static stickers PNG or WebP, one side exactly
// 512 px, at most 512 KB; video stickers WEBM with VP9, no audio, at most 3 s,
// 30 fps and 256 KB, looped. Set limits from the Bot API's createNewStickerSet:
// 1-64 characters of title, 1-20 emoji a sticker, 120 stickers a set (200 for
// custom emoji, which are exactly 100 x 100).
AnimationRules telegramVideo() {
    return {{F::webm}, kilobytes(256, "256 KB"), 3000, 30, 0, false};
}

StickerRules telegram() {
    StickerRules rules{StickerTarget::telegram,
                       512,
                       512,
                       SizeRule::oneSideExact,
                       {F::png, F::webp},
                       kilobytes(512, "512 KB"),
                       telegramVideo(),
                       {}};
    rules.pack = {1, 120, 1, 20, 64, 0, false, 0, {}, false, F::png, F::webm};
    return rules;
}

StickerRules telegramEmoji() {
    StickerRules rules = telegram();
    rules.target = StickerTarget::telegramEmoji;
    rules.width = rules.height = 100;
    rules.sizeRule = SizeRule::exact;
    rules.pack.maxStickers = 200;
    return rules;
}

// WhatsApp: the README of WhatsApp's sticker sample apps ("Sticker art and app
// requirements"): 512 x 512 WebP, static at most 100 KB, animated at most 500 KB
// with frames of at least 8 ms and at most 10 s in all; 3-30 stickers a pack,
// never static and animated together; a 96 x 96 PNG tray icon of at most 50 KB;
// 1-3 emoji a sticker; name and publisher at most 128 characters.
StickerRules whatsapp() {
    StickerRules rules{
        StickerTarget::whatsapp,
        512,
        512,
        SizeRule::exact,
        {F::webp},
        kilobytes(100, "100 KB"),
        AnimationRules{{F::animatedWebp}, kilobytes(500, "500 KB"), 10000, 0, 8, false},
        {}};
    rules.pack = {
        3, 30, 1, 3, 128, 128, true, 96, kilobytes(50, "50 KB"), false, F::webp, F::animatedWebp};
    return rules;
}

// Signal: Signal's support article "Sticker pack requirements": 512 x 512 PNG,
// APNG or WebP of at most 300 KiB, animations looping forever; 1-200 stickers
// with a cover, one emoji each.
StickerRules signal() {
    StickerRules rules{StickerTarget::signal,
                       512,
                       512,
                       SizeRule::exact,
                       {F::png, F::webp},
                       kibibytes(300, "300 KiB"),
                       AnimationRules{{F::apng}, kibibytes(300, "300 KiB"), 0, 0, 0, true},
                       {}};
    rules.pack = {1, 200, 1, 1, 0, 0, false, 0, {}, true, F::png, F::apng};
    return rules;
}

// Discord: the support articles on server stickers (320 x 320 PNG or APNG of at
// most 512 KB, animations at most 5 s) and custom emoji (128 x 128 PNG or GIF of
// at most 256 KiB).
StickerRules discord() {
    StickerRules rules{StickerTarget::discord,
                       320,
                       320,
                       SizeRule::exact,
                       {F::png},
                       kilobytes(512, "512 KB"),
                       AnimationRules{{F::apng}, kilobytes(512, "512 KB"), 5000, 0, 0, false},
                       {}};
    rules.pack = {1, 0, 0, 1, 0, 0, false, 0, {}, false, F::png, F::apng};
    return rules;
}

StickerRules discordEmoji() {
    StickerRules rules{StickerTarget::discordEmoji,
                       128,
                       128,
                       SizeRule::exact,
                       {F::png, F::gif},
                       kibibytes(256, "256 KiB"),
                       AnimationRules{{F::gif}, kibibytes(256, "256 KiB"), 0, 0, 0, false},
                       {}};
    rules.pack = {1, 0, 0, 0, 0, 0, false, 0, {}, false, F::png, F::gif};
    return rules;
}

// Slack: the help article "Add custom emoji and aliases to your workspace":
// 128 x 128 PNG or GIF of at most 128 KB.
StickerRules slack() {
    StickerRules rules = discordEmoji();
    rules.target = StickerTarget::slack;
    rules.stillBytes = kilobytes(128, "128 KB");
    rules.animation->bytes = rules.stillBytes;
    return rules;
}

const std::array<StickerRules, 7>& table() {
    static const std::array<StickerRules, 7> rules{
        telegram(), telegramEmoji(), whatsapp(), signal(), discord(), discordEmoji(), slack()};
    return rules;
}

} // namespace

const StickerRules& stickerRules(StickerTarget target) {
    return table()[size_t(target)];
}

std::string sizeText(const StickerRules& rules) {
    const std::string side = std::to_string(rules.width);
    if (rules.sizeRule == SizeRule::oneSideExact)
        return side + " on one side, at most " + side + " on the other";
    return side + "x" + std::to_string(rules.height);
}

std::string extensionsText(const std::vector<StickerFormat>& formats) {
    std::vector<std::string_view> extensions;
    for (StickerFormat format : formats) {
        const std::string_view extension = formatExtension(format);
        if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end())
            extensions.push_back(extension);
    }
    std::string text;
    for (size_t i = 0; i < extensions.size(); ++i) {
        if (i > 0) text += i + 1 == extensions.size() ? " or " : ", ";
        text += extensions[i];
    }
    return text;
}

} // namespace dotloom::stickers
