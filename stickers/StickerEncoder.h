#pragma once

#include "platform/animation/Animation.h"
#include "stickers/StickerFormat.h"

// The file formats a host can write, behind one interface: the command fills it
// with the native libraries (stickers/native), a page with what it has. The
// sticker code itself never names a codec library.
namespace dotloom::stickers {

// `strongest` asks for the smallest file the format can make (more effort, a
// palette where the colours allow), for a file over its byte limit.
enum class EncodeEffort { standard, strongest };

class StickerEncoder {
  public:
    virtual ~StickerEncoder() = default;

    // Whether this host can write `format` at all.
    virtual bool canWrite(StickerFormat format) const = 0;

    // Whether `strongest` can make a smaller file than `standard` in `format`.
    virtual bool hasStrongerSettings(StickerFormat format) const = 0;

    // The file of `picture` (fitted already; a still is one frame) in `format`,
    // or a one-line reason.
    virtual platform::AnimationEncodeResult
    encode(StickerFormat format, const platform::Animation& picture, EncodeEffort effort) const = 0;
};

} // namespace dotloom::stickers
