// Sticker files read by their structure alone, as the browser module checks them:
// anything is refused with a reason or read as a picture with a size and frames
// whose durations add up.
#include "fuzz/FuzzInput.h"
#include "stickers/HeaderProbe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const dotloom::stickers::ProbeResult result =
        dotloom::stickers::HeaderStickerProbe().probe({data, size});
    FUZZ_CHECK(result.info.has_value() == result.error.empty());
    if (!result.info) return 0;
    const dotloom::stickers::StickerFileInfo& info = *result.info;
    FUZZ_CHECK(info.frames > 0);
    FUZZ_CHECK(info.width > 0 && info.height > 0);
    FUZZ_CHECK(info.shortestFrameMs >= 0 && info.shortestFrameMs <= info.durationMs);
    return 0;
}
