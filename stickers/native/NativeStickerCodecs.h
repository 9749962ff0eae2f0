#pragma once

#include "stickers/StickerEncoder.h"
#include "stickers/StickerProbe.h"

// The sticker interfaces over the native libraries: PNG through libspng, animated
// PNG through the platform's writer, GIF through giflib, WebP through libwebp,
// WebM through libvpx and libmatroska (and back through libwebm's parser).
namespace dotloom::stickers {

class NativeStickerEncoder : public StickerEncoder {
  public:
    bool canWrite(StickerFormat format) const override;
    bool hasStrongerSettings(StickerFormat format) const override;
    platform::AnimationEncodeResult encode(StickerFormat format, const platform::Animation& picture,
                                           EncodeEffort effort) const override;
};

class NativeStickerProbe : public StickerProbe {
  public:
    ProbeResult probe(std::span<const uint8_t> bytes) const override;
};

} // namespace dotloom::stickers
