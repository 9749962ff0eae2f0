/*
 * Tests lossless WebP both ways. It checks exact round trips of stills and animations at both
 * efforts, partial alpha with the colour kept under clear pixels, and refusal of a zero duration,
 * a wrong signature and a truncated file.
 */
#include "platform/webp/Webp.h"
#include "platform/animation/tests/AnimationFixtures.h"

using namespace platform;
using namespace platform::test;

// Lossless both ways: every pixel of every frame, clear ones included, comes back
// exactly, at either effort, with the durations and the endless loop.
TEST(Webp, RoundTripsStillsAndAnimationsExactly) {
    for (const FrameSet& set : frameSets())
        for (WebpEffort effort : {WebpEffort::standard, WebpEffort::strongest}) {
            SCOPED_TRACE(set.name);
            // The still is the first frame enlarged eight times, given duration 0 because a
            // decoded still reads that way.
            const Animation enlarged{{{enlargedImage(*set.animation.frames[0].image, 8), 0}}};
            const AnimationEncodeResult still = encodeWebp(*enlarged.frames[0].image, effort);
            ASSERT_EQ(still.error, "");
            const WebpDecodeResult stillBack = decodeWebp(still.bytes);
            ASSERT_TRUE(stillBack.animation) << stillBack.error;
            EXPECT_FALSE(stillBack.animated);
            expectSameFrames(*stillBack.animation, enlarged, 1);

            const AnimationEncodeResult moving = encodeAnimatedWebp(set.animation, effort);
            ASSERT_EQ(moving.error, "");
            const WebpDecodeResult back = decodeWebp(moving.bytes);
            ASSERT_TRUE(back.animation) << back.error;
            expectSameFrames(*back.animation, set.animation, 1);
            // libwebp writes a single frame as a still.
            if (set.animation.frames.size() == 1) continue;
            EXPECT_TRUE(back.animated);
            EXPECT_EQ(back.loopCount, 0);
            for (size_t i = 0; i < set.animation.frames.size(); ++i)
                EXPECT_EQ(back.animation->frames[i].durationMs, set.animation.frames[i].durationMs);
        }
}

TEST(Webp, KeepsPartialAlphaAndTheColourUnderClearPixels) {
    // Four pixels: clear, half clear, opaque and nearly clear, each with its own colour, so any
    // change to a hidden colour shows.
    const std::vector<uint8_t> bgra{10, 20, 30, 0, 40, 50, 60, 128, 70, 80, 90, 255, 1, 2, 3, 4};
    const ImageRef image = Image::make(2, 2, bgra);
    const WebpDecodeResult back = decodeWebp(encodeWebp(*image).bytes);
    ASSERT_TRUE(back.animation) << back.error;
    // Byte equality here depends on the encoder keeping exact colour under clear pixels.
    EXPECT_EQ(bytesOf(*back.animation->frames[0].image), bgra);
}

TEST(Webp, RefusesBadInput) {
    const ImageRef image = picture({"r"});
    // The zero duration of the second frame is refused before anything is encoded.
    EXPECT_EQ(encodeAnimatedWebp({{{image, 100}, {image, 0}}}).error, "frame 2 has no duration");
    EXPECT_EQ(decodeWebp(std::vector<uint8_t>{'R', 'I', 'F', 'F'}).error, "not a WebP file");
    std::vector<uint8_t> cut = encodeAnimatedWebp({{{image, 100}, {picture({"g"}), 100}}}).bytes;
    // Dropping the last 12 bytes leaves a file that decoding must refuse.
    cut.resize(cut.size() - 12);
    EXPECT_FALSE(decodeWebp(cut).animation);
}
