#pragma once

#include "stickers/StickerEncoder.h"

#include <functional>

namespace dotloom {

// How the page writes a format the module has no writer for: the file of a
// fitted picture, or a one-line reason.
using PageEncode = std::function<platform::AnimationEncodeResult(
    stickers::StickerFormat, const platform::Animation&, stickers::EncodeEffort)>;

// The sticker encoder of the browser module: PNG and animated PNG through the
// module's own writers, WebP, animated WebP and GIF through the page's encoders.
// WebM is left to the command: the browser's video encoder drops the alpha
// channel a sticker needs.
class PageStickerEncoder : public stickers::StickerEncoder {
  public:
    explicit PageStickerEncoder(PageEncode page) : page_(std::move(page)) {}

    bool canWrite(stickers::StickerFormat format) const override;
    bool hasStrongerSettings(stickers::StickerFormat format) const override;
    platform::AnimationEncodeResult encode(stickers::StickerFormat format,
                                           const platform::Animation& picture,
                                           stickers::EncodeEffort effort) const override;

  private:
    PageEncode page_;
};

} // namespace dotloom
