// WebP files, still and animated: the reader refuses what it cannot read with a
// reason, and what it reads is frames of one size within the animation limits.
#include "fuzz/FuzzInput.h"
#include "platform/webp/Webp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const platform::WebpDecodeResult result = platform::decodeWebp({data, size});
    FUZZ_CHECK(result.animation.has_value() == result.error.empty());
    if (!result.animation) return 0;
    const platform::Animation& animation = *result.animation;
    FUZZ_CHECK(!animation.frames.empty());
    FUZZ_CHECK(int64_t(animation.frames.size()) <= platform::animationMaxFrames);
    for (const platform::AnimationFrame& frame : animation.frames) {
        FUZZ_CHECK(frame.image->width() == animation.width());
        FUZZ_CHECK(frame.image->height() == animation.height());
        FUZZ_CHECK(frame.durationMs >= 0);
    }
    return 0;
}
