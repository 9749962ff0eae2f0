#pragma once

#include "stickers/StickerFormat.h"
#include "stickers/StickerTarget.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What each messenger accepts, as data: one table in StickerRules.cpp, each
// entry naming where the messenger publishes it, so a change is one edit there.
namespace dotloom::stickers {

// A byte limit as the messenger states it ("512 KB" is 512,000 bytes, "300 KiB"
// is 307,200).
struct ByteLimit {
    int64_t bytes = 0;
    std::string_view text;
};

// How a sticker's pixel size is judged against the target's width and height.
enum class SizeRule {
    exact,       // exactly width × height
    oneSideExact // one side exactly its maximum, the other at most its maximum
};

struct AnimationRules {
    std::vector<StickerFormat> formats;
    ByteLimit bytes;
    int maxDurationMs = 0;      // 0: no limit
    int maxFramesPerSecond = 0; // 0: no limit; each frame lasts at least 1/this s
    int minFrameMs = 0;         // 0: no limit
    bool loopsForever = false;  // the file must say it loops forever
};

struct PackRules {
    int minStickers = 1;
    int maxStickers = 0;    // 0: no limit
    int minEmoji = 0;       // each sticker's emoji
    int maxEmoji = 0;       // 0: no limit
    int maxTitleLength = 0; // characters; 0: no limit
    int maxAuthorLength = 0;
    bool sameKind = false; // all still or all animated
    // A tray icon: a square PNG of this side and bytes (WhatsApp), when set.
    int traySide = 0;
    ByteLimit trayBytes;
    bool cover = false; // a cover picture with the sticker rules (Signal)
    // The formats a pack's stickers are written in.
    StickerFormat stillFormat = StickerFormat::png;
    std::optional<StickerFormat> animatedFormat;
};

struct StickerRules {
    StickerTarget target;
    int64_t width = 0, height = 0;
    SizeRule sizeRule = SizeRule::exact;
    std::vector<StickerFormat> stillFormats;
    ByteLimit stillBytes;
    std::optional<AnimationRules> animation; // absent: no animated stickers
    PackRules pack;
};

const StickerRules& stickerRules(StickerTarget target);

// "512x512", or "512 on one side, at most 512 on the other".
std::string sizeText(const StickerRules& rules);

// The allowed formats for still or animated stickers as extensions: ".png or .webp".
std::string extensionsText(const std::vector<StickerFormat>& formats);

} // namespace dotloom::stickers
