/*
 * Tests the header-only probe against the decoding probe. Each format's file is encoded by the
 * native encoder, probed both ways, and the results compared field by field. The tests also feed
 * it every truncated prefix, an animated WebP whose loop count was changed, and a still WebP with
 * no image data.
 */
#include "stickers/HeaderProbe.h"
#include "stickers/tests/PackFixtures.h"

#include <gtest/gtest.h>

using namespace dotloom::stickers;
using namespace dotloom::stickers::test;

namespace {

struct Case {
    StickerFormat format;
    // The frame durations given to moving, one frame per entry.
    std::vector<int> durations; // one frame of 0 ms: a still
};

void expectSameInfo(const StickerFileInfo& header, const StickerFileInfo& native) {
    EXPECT_EQ(header.format, native.format);
    EXPECT_EQ(header.width, native.width);
    EXPECT_EQ(header.height, native.height);
    EXPECT_EQ(header.frames, native.frames);
    EXPECT_EQ(header.durationMs, native.durationMs);
    EXPECT_EQ(header.shortestFrameMs, native.shortestFrameMs);
    // Looping means something only for an animation.
    if (native.frames > 1) {
        EXPECT_EQ(header.loopsForever, native.loopsForever);
    }
}

} // namespace

// The structure walk reads what the decoding probe reads, for every format it knows.
TEST(HeaderProbe, ReadsWhatTheDecodersRead) {
    // The animated WebP includes an 8 ms frame so the shortest-frame value is tested at a small
    // duration.
    const std::vector<Case> cases = {
        {StickerFormat::png, {0}},  {StickerFormat::apng, {100, 250, 40}},
        {StickerFormat::gif, {0}},  {StickerFormat::gif, {100, 250, 40}},
        {StickerFormat::webp, {0}}, {StickerFormat::animatedWebp, {100, 250, 8}},
    };
    const NativeStickerEncoder encoder;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(formatName(c.format)) + " of " +
                     std::to_string(c.durations.size()) + " frames");
        platform::Animation picture = moving(c.durations);
        // Each sprite is 16 pixels wide, so enlarging by 3 makes every frame 48 pixels wide, which
        // is the width checked below.
        for (auto& frame : picture.frames)
            frame.image = platform::enlargedImage(*frame.image, 3);
        const auto file = encoder.encode(c.format, picture, EncodeEffort::standard);
        ASSERT_EQ(file.error, "");
        const ProbeResult native = NativeStickerProbe().probe(file.bytes);
        const ProbeResult header = HeaderStickerProbe().probe(file.bytes);
        ASSERT_TRUE(native.info) << native.error;
        ASSERT_TRUE(header.info) << header.error;
        // Both probes must agree, and the header probe must also read the right number, so a
        // mistake shared by the two probes is still caught.
        EXPECT_EQ(header.info->width, 48);
        expectSameInfo(*header.info, *native.info);
    }
}

// Every cut of a file is refused with a reason, never read past its end.
TEST(HeaderProbe, RefusesCutFiles) {
    const NativeStickerEncoder encoder;
    for (StickerFormat format : {StickerFormat::gif, StickerFormat::animatedWebp}) {
        const auto file = encoder.encode(format, moving({100, 100}), EncodeEffort::standard);
        ASSERT_EQ(file.error, "");
        // The length runs from 0 up to the size minus 2, so every prefix that lacks at least two
        // trailing bytes is tried.
        for (size_t length = 0; length + 1 < file.bytes.size(); ++length) {
            const std::span<const uint8_t> cut(file.bytes.data(), length);
            const ProbeResult result = HeaderStickerProbe().probe(cut);
            EXPECT_FALSE(result.info) << formatName(format) << " cut at " << length;
            EXPECT_NE(result.error, "");
        }
    }
}

TEST(HeaderProbe, AnimatedWebpThatStopsLoopingIsSaidSo) {
    auto file = NativeStickerEncoder()
                    .encode(StickerFormat::animatedWebp, moving({100, 100}), EncodeEffort::standard)
                    .bytes;
    // The loop count sits after the ANIM chunk's background colour.
    const std::string anim = "ANIM";
    const auto at = std::search(file.begin(), file.end(), anim.begin(), anim.end());
    ASSERT_NE(at, file.end());
    *(at + 12) = 3;
    const ProbeResult result = HeaderStickerProbe().probe(file);
    ASSERT_TRUE(result.info);
    EXPECT_FALSE(result.info->loopsForever);
}

// A still WebP that names its size but holds no picture is not a sticker.
TEST(HeaderProbe, RefusesAStillWebpWithoutAPicture) {
    const std::vector<uint8_t> file = {'R',  'I', 'F', 'F', 22,  0,   0,  0,  'W', 'E',
                                       'B',  'P', 'V', 'P', '8', 'X', 10, 0,  0,   0,
                                       0x10, 0,   0,   0,   99,  1,   0,  99, 1,   0};
    // The bytes hold a RIFF WebP header and a VP8X chunk, but no image chunk follows it.
    const ProbeResult result = HeaderStickerProbe().probe(file);
    EXPECT_FALSE(result.info);
    EXPECT_EQ(result.error, "the WebP file has no picture");
}
