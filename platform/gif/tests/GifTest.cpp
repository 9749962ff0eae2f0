/*
 * Tests encodeGif by reading its output back with decodeGif. Every fixture frame set must
 * round-trip at scales 1 and 10, and durations must round to hundredths. The tests also check that
 * the loop extension is present, that partial transparency turns opaque, and that too many colours
 * or damaged files are refused with a telling message.
 */
#include "platform/gif/Gif.h"
#include "platform/animation/tests/AnimationFixtures.h"

#include <algorithm>

using namespace platform;
using namespace platform::test;

// Each frame reads back through giflib's decoder with the pixels that went in,
// enlarged with hard edges, clear pixels clear, and durations in hundredths.
TEST(Gif, RoundTripsEveryFrame) {
    for (const FrameSet& set : frameSets())
        for (int scale : {1, 10}) {
            SCOPED_TRACE(set.name + ", scale " + std::to_string(scale));
            const AnimationEncodeResult file = encodeGif(set.animation, scale);
            ASSERT_EQ(file.error, "");
            const AnimationDecodeResult back = decodeGif(file.bytes);
            ASSERT_TRUE(back.animation) << back.error;
            expectSameFrames(*back.animation, set.animation, scale);
            // The expected duration mirrors putControl's rounding to tens of milliseconds with a
            // floor of 10: 125 gives 130 and 4 gives 10.
            for (size_t i = 0; i < set.animation.frames.size(); ++i)
                EXPECT_EQ(back.animation->frames[i].durationMs,
                          std::max(10, (set.animation.frames[i].durationMs + 5) / 10 * 10));
        }
}

TEST(Gif, LoopsForeverAndRoundsDurationsToHundredths) {
    const ImageRef image = picture({"r"});
    // The durations hit rounding up, the 10 ms floor twice, and rounding down.
    const Animation animation{{{image, 125}, {image, 4}, {image, 0}, {image, 1234}}};
    const AnimationEncodeResult file = encodeGif(animation);
    ASSERT_EQ(file.error, "");
    // The application identifier followed by sub-block length 3 and sub-block id 1.
    const std::string loop = "NETSCAPE2.0\x03\x01\x00\x00";
    EXPECT_NE(std::search(file.bytes.begin(), file.bytes.end(), loop.begin(), loop.end() + 1),
              file.bytes.end());
    const AnimationDecodeResult back = decodeGif(file.bytes);
    ASSERT_TRUE(back.animation) << back.error;
    std::vector<int> durations;
    for (const AnimationFrame& frame : back.animation->frames)
        durations.push_back(frame.durationMs);
    // e.g. 1234 ms is written as 123 hundredths and read back as 1230.
    EXPECT_EQ(durations, (std::vector<int>{130, 10, 10, 1230}));
}

// GIF transparency is all or nothing: partly transparent pixels become opaque.
TEST(Gif, DrawsPartlyTransparentPixelsOpaque) {
    const AnimationEncodeResult file = encodeGif({{{picture({"h."}), 100}}});
    const AnimationDecodeResult back = decodeGif(file.bytes);
    ASSERT_TRUE(back.animation) << back.error;
    expectSameFrames(*back.animation, {{{picture({"r."}), 100}}}, 1);
}

TEST(Gif, RefusesAFrameOfMoreThan255Colours) {
    std::vector<uint8_t> bgra;
    // Pixel i has blue i and full alpha, giving 256 distinct opaque colours in 16 × 16 pixels.
    for (int i = 0; i < 256; ++i)
        bgra.insert(bgra.end(), {uint8_t(i), 0, 0, 255});
    const ImageRef many = Image::make(16, 16, bgra);
    // All-zero bytes are fully transparent, so this frame needs no palette colours and passes.
    const ImageRef few = Image::make(16, 16, std::vector<uint8_t>(bgra.size()));
    const Animation animation{{{few, 100}, {many, 100}}};
    // The message counts frames from 1, so the second frame is named frame 2.
    EXPECT_EQ(encodeGif(animation, 1).error,
              "frame 2 has more than 255 colours, more than a GIF frame can hold");
}

TEST(Gif, RefusesMalformedFiles) {
    const auto good = encodeGif(frameSets()[2].animation).bytes;
    std::vector<uint8_t> bomb = good;
    // Bytes 6 to 9 of a GIF hold the little-endian screen width and height, here both 0xFFFF.
    bomb[6] = bomb[7] = bomb[8] = bomb[9] = 0xFF; // a 65535 x 65535 screen
    std::vector<uint8_t> outside = good;
    struct Row {
        std::string name;
        std::vector<uint8_t> bytes;
        std::string mentions;
    };
    const Row rows[] = {
        {"not a GIF", {'P', 'N', 'G', 0, 0, 0, 0}, "not a GIF"},
        {"empty", {}, "GIF"},
        {"screen bomb", bomb, "too large"},
        {"truncated", {good.begin(), good.begin() + long(good.size() / 2)}, "corrupt GIF"},
        {"no trailer", {good.begin(), good.end() - 1}, "corrupt GIF"},
    };
    for (const Row& row : rows) {
        const AnimationDecodeResult result = decodeGif(row.bytes);
        EXPECT_FALSE(result.animation) << row.name;
        EXPECT_NE(result.error.find(row.mentions), std::string::npos)
            << row.name << ": " << result.error;
    }
}
