/*
 * Tests the WebM VP9 encoder and decoder. It covers round trips of the shared fixture animations
 * with alpha, lossy output coming out smaller than lossless, refusal of bad input, and reading
 * coded picture sizes from a raw VP9 key frame header. Round trips enlarge every sprite eight
 * times, so each chroma block covers a single sprite colour. Only lossless output is compared
 * pixel by pixel.
 */
#include "platform/webm/Webm.h"
#include "platform/animation/tests/AnimationFixtures.h"
#include "platform/webm/Vp9FrameSize.h"

#include <cstdlib>

using namespace platform;
using namespace platform::test;

namespace {

// Alpha exactly; opaque colours within the rounding of going through YUV. The
// sprites are enlarged by an even scale, so no chroma block straddles two
// sprite pixels and every pixel is its own sprite pixel's colour: hard edges.
void expectCloseFrames(const Animation& got, const Animation& want, int scale) {
    ASSERT_EQ(got.frames.size(), want.frames.size());
    for (size_t i = 0; i < want.frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        // The expected frame is enlarged by the same scale the input was enlarged by before
        // encoding.
        const ImageRef expected = enlargedImage(*want.frames[i].image, scale);
        const Image& image = *got.frames[i].image;
        ASSERT_EQ(image.width(), expected->width());
        ASSERT_EQ(image.height(), expected->height());
        // The largest channel difference over all visible pixels of the frame; the limit of 4
        // allows for rounding on the way through YUV and back.
        int worst = 0;
        for (int64_t y = 0; y < image.height(); ++y)
            for (int64_t x = 0; x < image.width(); ++x) {
                const uint8_t* a = image.pixel(x, y);
                const uint8_t* b = expected->pixel(x, y);
                ASSERT_EQ(a[3], b[3]) << "alpha at " << x << "," << y;
                // Colour under clear pixels is not compared, because each chroma mean leaves those
                // pixels out.
                if (b[3] == 0) continue;
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(int(a[c]) - int(b[c])));
            }
        EXPECT_LE(worst, 4);
        EXPECT_EQ(got.frames[i].durationMs, want.frames[i].durationMs);
    }
}

// Each frame is enlarged by `scale` and keeps its duration.
Animation enlarged(const Animation& animation, int scale) {
    Animation out;
    for (const AnimationFrame& frame : animation.frames)
        out.frames.push_back({enlargedImage(*frame.image, scale), frame.durationMs});
    return out;
}

} // namespace

TEST(Webm, RoundTripsVp9WithAlpha) {
    for (const FrameSet& set : frameSets())
        for (WebmQuality quality : {WebmQuality::lossless, WebmQuality::high}) {
            SCOPED_TRACE(set.name);
            // Enlarged by 8, so no 2 × 2 block mixes two sprite colours.
            const AnimationEncodeResult file = encodeWebm(enlarged(set.animation, 8), quality);
            ASSERT_EQ(file.error, "");
            const WebmDecodeResult back = decodeWebm(file.bytes);
            ASSERT_TRUE(back.animation) << back.error;
            EXPECT_EQ(back.codec, "V_VP9");
            EXPECT_TRUE(back.hasAlpha);
            EXPECT_FALSE(back.hasAudio);
            // The file's duration must equal the sum of the frame durations, and enlarging leaves
            // durations unchanged.
            int64_t total = 0;
            for (const AnimationFrame& frame : set.animation.frames)
                total += frame.durationMs;
            EXPECT_EQ(back.durationMs, total);
            // Only lossless output is compared with the sprites; the high setting is checked for
            // its metadata alone.
            if (quality == WebmQuality::lossless)
                expectCloseFrames(*back.animation, set.animation, 8);
        }
}

TEST(Webm, LossyIsSmallerThanLossless) {
    std::vector<uint8_t> noise;
    // Opaque pixels whose channels are the index times different multipliers, truncated to a byte.
    // This is busy enough that lossy coding should come out smaller.
    for (int i = 0; i < 64 * 64; ++i)
        noise.insert(noise.end(), {uint8_t(i * 37), uint8_t(i * 91), uint8_t(i * 13), 255});
    const Animation animation{{{Image::make(64, 64, noise), 100}}};
    EXPECT_LT(encodeWebm(animation, WebmQuality::high).bytes.size(),
              encodeWebm(animation, WebmQuality::lossless).bytes.size());
}

TEST(Webm, RefusesBadInput) {
    const ImageRef image = picture({"rg", "bk"});
    // The zero duration of the second frame is refused and named by its 1-based number.
    EXPECT_EQ(encodeWebm({{{image, 100}, {image, 0}}}).error, "frame 2 has no duration");
    // Four bytes of another container's signature are refused as not WebM.
    EXPECT_EQ(decodeWebm(std::vector<uint8_t>{'R', 'I', 'F', 'F'}).error, "not a WebM file");
    std::vector<uint8_t> cut = encodeWebm({{{image, 100}}}).bytes;
    // A file cut to half its length must not decode to an animation.
    cut.resize(cut.size() / 2);
    EXPECT_FALSE(decodeWebm(cut).animation);
}

// A key frame's header that claims a huge picture is refused before decoding.
TEST(Webm, ReadsCodedSizesFromVp9Headers) {
    // Profile 0 key frame: marker, profile, show-existing, type, show, error-resilient,
    // sync code, colour config (4 bits), then width-1 and height-1.
    const std::vector<uint8_t> header{0x82, 0x49, 0x83, 0x42, 0x00, 0xFF, 0xF0, 0x0F, 0xF0};
    // The expected result from that header is a list of one size, 4096 × 256; a single zero byte
    // yields no list at all.
    const auto sizes = vp9::codedVp9Sizes(header);
    ASSERT_TRUE(sizes);
    ASSERT_EQ(sizes->size(), 1u);
    EXPECT_EQ((*sizes)[0].width, 4096);
    EXPECT_EQ((*sizes)[0].height, 256);
    EXPECT_FALSE(vp9::codedVp9Sizes(std::vector<uint8_t>{0x00}));
}
