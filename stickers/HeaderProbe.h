#pragma once

#include "stickers/StickerProbe.h"

// What a sticker file is, read from its structure without a codec library: PNG
// and animated PNG through the platform's reader, GIF and WebP by walking their
// blocks and chunks (sizes, frames, delays, loop). The browser module checks the
// files it writes with it, by the same rules as the command.
namespace dotloom::stickers {

class HeaderStickerProbe : public StickerProbe {
  public:
    ProbeResult probe(std::span<const uint8_t> bytes) const override;
};

// The PNG or animated PNG reading the native probe shares.
ProbeResult probePngFile(StickerFormat format, std::span<const uint8_t> bytes);
ProbeResult probeGifStructure(std::span<const uint8_t> bytes);
ProbeResult probeWebpStructure(std::span<const uint8_t> bytes);

} // namespace dotloom::stickers
