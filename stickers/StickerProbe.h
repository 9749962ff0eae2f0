#pragma once

#include "stickers/StickerFormat.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Reading what a sticker file is, for checking it: behind an interface like the
// encoders, since the decoders are the host's.
namespace dotloom::stickers {

struct StickerFileInfo {
    StickerFormat format = StickerFormat::png;
    int64_t width = 0, height = 0;
    size_t frames = 0;      // 0 when the pictures could not be decoded (a codec left unread)
    int64_t durationMs = 0; // all frames together
    int64_t shortestFrameMs = 0;
    bool loopsForever = true;
    std::string codec; // a video's codec id ("V_VP9")
    bool hasAudio = false;
    bool hasAlpha = false;

    bool animated() const { return frames > 1 || isAnimatedFormat(format); }
};

struct ProbeResult {
    std::optional<StickerFileInfo> info;
    std::string error; // why the file cannot be read
};

class StickerProbe {
  public:
    virtual ~StickerProbe() = default;
    virtual ProbeResult probe(std::span<const uint8_t> bytes) const = 0;
};

} // namespace dotloom::stickers
