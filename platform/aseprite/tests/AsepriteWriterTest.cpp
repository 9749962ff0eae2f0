#include "platform/aseprite/Aseprite.h"
#include "platform/layers/tests/LayerPictures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

using namespace platform;
using namespace platform::test;

namespace {

using Rows = std::vector<std::string>;

// Three layers over three frames: a background shared by every frame, a layer that
// is empty in frame 2 and repeats frame 1 in frame 3 (equal pixels, another
// picture), and a half-transparent layer that changes, with a hidden colour under a
// clear pixel and a fully clear cel in frame 2.
LayeredAnimation project() {
    LayeredAnimation a;
    a.width = 5;
    a.height = 3;
    a.layers = {{"Background", true, false, 255},
                {"Über ink", false, true, 77},
                {"Glow", true, false, 128}};
    a.palette = {{255, 0, 0, 255}, {0, 255, 0, 128}, {1, 2, 3, 0}};
    const ImageRef background = pictureOfWords({"FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF",
                                                "FFFFFFFF 000000FF 000000FF 000000FF FFFFFFFF",
                                                "FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF"});
    const Rows ink = {". . . . .", ". FF0000FF . . .", ". . . 00FF00FF ."};
    const ImageRef glowA = pictureOfWords({"11223380 . . . .", ". . . . .", ". . . . 44556601"});
    const ImageRef glowB = pictureOfWords({". . 12345600 . .", ". . 778899FE . .", ". . . . ."});
    const ImageRef clear = pictureOfWords({". . . . .", ". . . . .", ". . . . ."});
    a.frames = {{100, {background, pictureOfWords(ink), glowA}},
                {40, {background, nullptr, clear}},
                {65535, {background, pictureOfWords(ink), glowB}}};
    return a;
}

const uint8_t* at(const std::vector<uint8_t>& b, size_t offset) {
    return b.data() + offset;
}

uint16_t word(const std::vector<uint8_t>& b, size_t offset) {
    return uint16_t(b.at(offset) | b.at(offset + 1) << 8);
}

uint32_t dword(const std::vector<uint8_t>& b, size_t offset) {
    return word(b, offset) | uint32_t(word(b, offset + 2)) << 16;
}

bool zeros(const std::vector<uint8_t>& b, size_t offset, size_t count) {
    return std::all_of(at(b, offset), at(b, offset + count), [](uint8_t v) { return v == 0; });
}

} // namespace

// Written and read back: the same layers, durations and palette, every cel's pixels
// (a clear pixel as zero, a clear cel as none), and equal cels shared again.
TEST(AsepriteWriter, RoundTripsLayersCelsDurationsAndPalette) {
    const LayeredAnimation original = project();
    const AnimationEncodeResult file = encodeAseprite(original);
    ASSERT_TRUE(file.error.empty()) << file.error;
    const AsepriteDecodeResult read = decodeAseprite(file.bytes);
    ASSERT_TRUE(read.animation) << read.error;
    const LayeredAnimation& a = *read.animation;
    EXPECT_TRUE(read.notes.empty());
    EXPECT_EQ(a.width, 5);
    EXPECT_EQ(a.height, 3);
    EXPECT_EQ(a.layers, original.layers);
    EXPECT_EQ(a.palette, original.palette);
    ASSERT_EQ(a.frames.size(), 3u);
    for (size_t f = 0; f < 3; ++f) {
        EXPECT_EQ(a.frames[f].durationMs, original.frames[f].durationMs);
        for (size_t l = 0; l < 3; ++l) {
            SCOPED_TRACE("frame " + std::to_string(f + 1) + ", layer " + std::to_string(l + 1));
            const ImageRef cel = a.cel(f, l);
            if (f == 1 && l > 0) {
                EXPECT_EQ(cel, nullptr);
                continue;
            }
            ASSERT_NE(cel, nullptr);
            Rows expected = words(*original.cel(f, l));
            if (f == 2 && l == 2) expected[0] = ". . . . ."; // the hidden colour went
            EXPECT_EQ(words(*cel), expected);
        }
    }
    EXPECT_EQ(a.cel(1, 0), a.cel(0, 0));
    EXPECT_EQ(a.cel(2, 0), a.cel(0, 0));
    EXPECT_EQ(a.cel(2, 1), a.cel(0, 1));
    EXPECT_NE(a.cel(2, 2), a.cel(0, 2));
}

// The bytes follow the published layout, walked here on their own terms: header and
// frame magic numbers, every size and count, reserved fields zero, layers only in
// the first frame before any cel, cels inflating to their size, links backwards.
TEST(AsepriteWriter, FollowsTheFormatsLayout) {
    const std::vector<uint8_t> b = encodeAseprite(project()).bytes;
    ASSERT_GE(b.size(), 128u);
    EXPECT_EQ(dword(b, 0), b.size());
    EXPECT_EQ(word(b, 4), 0xA5E0);
    EXPECT_EQ(word(b, 6), 3);        // frames
    EXPECT_EQ(word(b, 8), 5);        // width
    EXPECT_EQ(word(b, 10), 3);       // height
    EXPECT_EQ(word(b, 12), 32);      // RGBA
    EXPECT_EQ(dword(b, 14) & 1, 1u); // layer opacity is valid
    EXPECT_TRUE(zeros(b, 20, 8));    // "set be 0"
    EXPECT_EQ(word(b, 32), 3);       // colours
    EXPECT_TRUE(zeros(b, 44, 84));   // for future use
    size_t offset = 128;
    int layers = 0;
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame + 1));
        const uint32_t size = dword(b, offset);
        ASSERT_GE(size, 16u);
        ASSERT_LE(offset + size, b.size());
        EXPECT_EQ(word(b, offset + 4), 0xF1FA);
        const uint32_t count = dword(b, offset + 12);
        EXPECT_EQ(word(b, offset + 6), count);
        EXPECT_TRUE(zeros(b, offset + 10, 2));
        size_t chunk = offset + 16;
        bool celSeen = false;
        for (uint32_t c = 0; c < count; ++c) {
            const uint32_t chunkSize = dword(b, chunk);
            const uint16_t type = word(b, chunk + 4);
            ASSERT_GE(chunkSize, 6u);
            ASSERT_LE(chunk + chunkSize, offset + size);
            const size_t data = chunk + 6;
            if (type == 0x2019) {
                EXPECT_EQ(frame, 0);
                EXPECT_EQ(layers, 0);
                EXPECT_EQ(dword(b, data), 3u);
                EXPECT_EQ(dword(b, data + 4), 0u);
                EXPECT_EQ(dword(b, data + 8), 2u);
                EXPECT_EQ(chunkSize, 6 + 20 + 3 * 6u);
            } else if (type == 0x2004) {
                EXPECT_EQ(frame, 0);
                EXPECT_FALSE(celSeen);
                EXPECT_EQ(word(b, data + 2), 0);  // an image layer
                EXPECT_EQ(word(b, data + 4), 0);  // at the top level
                EXPECT_EQ(word(b, data + 10), 0); // normal blending
                EXPECT_EQ(chunkSize, 6 + 18 + word(b, data + 16) + 0u);
                ++layers;
            } else {
                ASSERT_EQ(type, 0x2005);
                celSeen = true;
                EXPECT_LT(word(b, data), layers);
                EXPECT_EQ(word(b, data + 9), 0); // z-index
                EXPECT_TRUE(zeros(b, data + 11, 5));
                if (word(b, data + 7) == 1) {
                    EXPECT_LT(word(b, data + 16), frame);
                    EXPECT_EQ(chunkSize, 6 + 18u);
                } else {
                    EXPECT_EQ(word(b, data + 7), 2);
                    const int64_t x = int16_t(word(b, data + 2)), y = int16_t(word(b, data + 4));
                    const uint16_t w = word(b, data + 16), h = word(b, data + 18);
                    EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= 5 && y + h <= 3);
                    std::vector<uint8_t> pixels(size_t(w * h * 4) + 1);
                    uLongf length = uLongf(pixels.size());
                    EXPECT_EQ(uncompress(pixels.data(), &length, at(b, data + 20),
                                         uLong(chunk + chunkSize - data - 20)),
                              Z_OK);
                    EXPECT_EQ(length, uLongf(w * h * 4));
                }
            }
            chunk += chunkSize;
        }
        EXPECT_EQ(chunk, offset + size);
        offset += size;
    }
    EXPECT_EQ(layers, 3);
    EXPECT_EQ(offset, b.size());
}

// What the format cannot hold is refused with a reason, not written wrong.
TEST(AsepriteWriter, RefusesWhatTheFormatCannotHold) {
    struct Case {
        std::string expected;
        std::function<void(LayeredAnimation&)> change;
    };
    const Case cases[] = {
        {"frame 2, layer 1: a cel of 1x1 on a canvas of 5x3",
         [](LayeredAnimation& a) { a.frames[1].cels[0] = pictureOfWords({"FF0000FF"}); }},
        {"frame 1: duration 0 ms is outside 1 to 65535",
         [](LayeredAnimation& a) { a.frames[0].durationMs = 0; }},
        {"frame 3: duration 65536 ms is outside 1 to 65535",
         [](LayeredAnimation& a) { a.frames[2].durationMs = 65536; }},
        {"a palette of 257 colours (limit 256)",
         [](LayeredAnimation& a) { a.palette.resize(257); }},
        {"layer 2's name is longer than 65535 bytes",
         [](LayeredAnimation& a) { a.layers[1].name.assign(65536, 'x'); }},
        {"no layers", [](LayeredAnimation& a) { a.layers.clear(); }},
    };
    for (const Case& c : cases) {
        LayeredAnimation a = project();
        c.change(a);
        const AnimationEncodeResult file = encodeAseprite(a);
        EXPECT_TRUE(file.bytes.empty());
        EXPECT_EQ(file.error, c.expected);
    }
}
