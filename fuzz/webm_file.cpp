// WebM files: the container parser and the VP9 decoder (colour and alpha) see
// whatever the bytes say; the reader refuses what it cannot read, never asks the
// decoder for a picture over the limits, and what it reads is frames of one size.
#include "fuzz/FuzzInput.h"
#include "platform/graphics/Png.h"
#include "platform/webm/Webm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const platform::WebmDecodeResult result = platform::decodeWebm({data, size});
    FUZZ_CHECK(result.animation.has_value() == result.error.empty());
    if (!result.animation) return 0;
    const platform::Animation& animation = *result.animation;
    FUZZ_CHECK(!animation.frames.empty());
    FUZZ_CHECK(animation.width() <= platform::pngMaxSide &&
               animation.height() <= platform::pngMaxSide);
    for (const platform::AnimationFrame& frame : animation.frames) {
        FUZZ_CHECK(frame.image->width() == animation.width());
        FUZZ_CHECK(frame.durationMs >= 0);
    }
    return 0;
}
