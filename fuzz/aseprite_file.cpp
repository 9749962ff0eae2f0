// Project files (.aseprite) as the command and, later, the Studio open them. The
// input is the file itself; its header's size field is set to the input's size
// first, so that mutations reach the frames and chunks instead of stopping there.
//
// Checked: a project that reads is well formed and within the limits, composites
// every frame at the canvas's size, and survives a write and a second read with the
// same layers, durations, palette and cel pixels; what is refused says why.
#include "fuzz/FuzzInput.h"
#include "platform/aseprite/Aseprite.h"
#include "platform/layers/LayerCompositor.h"

#include <algorithm>
#include <vector>

namespace {

// Small enough that one input costs little, large enough for real sprites.
platform::AsepriteLimits limits() {
    platform::AsepriteLimits l;
    l.maxSide = 256;
    l.maxCanvasPixels = 256 * 256;
    l.maxFrames = 64;
    l.maxPixels = 1 << 18;
    l.maxInflatedBytes = 1 << 20;
    return l;
}

bool samePixels(const platform::ImageRef& a, const platform::ImageRef& b) {
    if (!a || !b) return a == b;
    return std::equal(a->bytes().begin(), a->bytes().end(), b->bytes().begin(), b->bytes().end());
}

void checkRoundTrip(const platform::LayeredAnimation& a) {
    const platform::AnimationEncodeResult file = platform::encodeAseprite(a);
    if (!file.error.empty()) {
        // Only a name that grew as its stray bytes became U+FFFD may not fit.
        FUZZ_CHECK(file.error.find("name is longer") != std::string::npos);
        return;
    }
    const platform::AsepriteDecodeResult again = platform::decodeAseprite(file.bytes, limits());
    FUZZ_CHECK(again.animation.has_value());
    FUZZ_CHECK(again.notes.empty());
    const platform::LayeredAnimation& b = *again.animation;
    FUZZ_CHECK(b.width == a.width && b.height == a.height);
    FUZZ_CHECK(b.layers == a.layers);
    FUZZ_CHECK(b.palette == a.palette);
    FUZZ_CHECK(b.frames.size() == a.frames.size());
    for (size_t f = 0; f < a.frames.size(); ++f) {
        FUZZ_CHECK(b.frames[f].durationMs == a.frames[f].durationMs);
        for (size_t l = 0; l < a.layers.size(); ++l)
            FUZZ_CHECK(samePixels(a.cel(f, l), b.cel(f, l)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    if (bytes.size() >= 4)
        for (int i = 0; i < 4; ++i)
            bytes[size_t(i)] = uint8_t(bytes.size() >> (8 * i));
    const platform::AsepriteDecodeResult result = platform::decodeAseprite(bytes, limits());
    FUZZ_CHECK(result.animation.has_value() == result.error.empty());
    if (!result.animation) return 0;
    const platform::LayeredAnimation& a = *result.animation;
    FUZZ_CHECK(!platform::layeredAnimationProblem(a));
    FUZZ_CHECK(a.width <= 256 && a.height <= 256 && a.layers.size() <= 64 && a.frames.size() <= 64);
    const platform::Animation composite = platform::compositeAnimation(a);
    FUZZ_CHECK(composite.frames.size() == a.frames.size());
    for (const platform::AnimationFrame& frame : composite.frames)
        FUZZ_CHECK(frame.image->width() == a.width && frame.image->height() == a.height);
    checkRoundTrip(a);
    return 0;
}
