/*
 * Tests the CRC-32 against zlib, and the APNG writer and reader. They cover round trips through
 * both PNG encoders, the chunk layout the writer produces, the writer's refusals, compositing of
 * hand-built partial frames, refusals of edited or cut files, and reading a still PNG. The edited
 * helper parses a good file, lets a lambda change its chunk list, and writes it back with fresh
 * checksums, so each malformed case reaches the reader with only the one inconsistency it is meant
 * to test.
 */
#include "platform/animation/Apng.h"
#include "platform/animation/Crc32.h"
#include "platform/animation/PngChunks.h"
#include "platform/animation/tests/AnimationFixtures.h"
#include "platform/png_stb/StbPng.h"

#include <zlib.h>

#include <functional>

using namespace platform;
using namespace platform::test;

namespace {

struct Encoder {
    const char* name;
    PngEncoder encode;
};
// Both encoders share the PngEncoder type, so every round trip can loop over them.
const Encoder encoders[] = {{"native", encodePng}, {"stb", stb::encodePng}};

// A file that fails to parse has no chunks, so it gives an empty list.
std::vector<std::string> chunkTypes(const std::vector<uint8_t>& png) {
    std::vector<std::string> types;
    for (const PngChunk& chunk : parsePngChunks(png).chunks)
        types.push_back(chunk.type);
    return types;
}

// Rebuilds a file from its chunks after `change` edits them (checksums redone).
std::vector<uint8_t> edited(
    const std::vector<uint8_t>& png,
    const std::function<void(std::vector<std::pair<std::string, std::vector<uint8_t>>>&)>& change) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> chunks;
    for (const PngChunk& chunk : parsePngChunks(png).chunks)
        chunks.push_back({chunk.type, {chunk.data.begin(), chunk.data.end()}});
    change(chunks);
    std::vector<uint8_t> out;
    appendPngSignature(out);
    for (const auto& [type, data] : chunks)
        appendPngChunk(out, type.c_str(), data);
    return out;
}

// Writes a big-endian field in place; data must already hold four bytes from at.
void putBigEndian32(std::vector<uint8_t>& data, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        data[at + size_t(i)] = uint8_t(value >> (24 - 8 * i));
}

} // namespace

TEST(Crc32, MatchesZlib) {
    std::vector<uint8_t> bytes;
    // Checks every length from 0 to 999 bytes, the empty input included; the pattern i * 37 + 11
    // wraps modulo 256, so all byte values turn up.
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(platform::crc32(bytes), ::crc32(0, bytes.data(), uInt(bytes.size()))) << i;
        bytes.push_back(uint8_t(i * 37 + 11));
    }
}

// Each frame reads back with the pixels that went in, enlarged with hard edges,
// and its exact duration, whichever of our PNG encoders compressed it.
TEST(Apng, RoundTripsEveryFrame) {
    for (const Encoder& encoder : encoders)
        for (const FrameSet& set : frameSets())
            for (int scale : {1, 10, 20}) {
                SCOPED_TRACE(std::string(encoder.name) + ", " + set.name + ", scale " +
                             std::to_string(scale));
                const AnimationEncodeResult file = encodeApng(set.animation, scale, encoder.encode);
                ASSERT_EQ(file.error, "");
                const AnimationDecodeResult back = decodeApng(file.bytes);
                ASSERT_TRUE(back.animation) << back.error;
                expectSameFrames(*back.animation, set.animation, scale);
                for (size_t i = 0; i < set.animation.frames.size(); ++i)
                    EXPECT_EQ(back.animation->frames[i].durationMs,
                              set.animation.frames[i].durationMs);
            }
}

// The file is the encoder's own compressed frames in animation chunks: the first
// frame's data stays the image data, later frames' data is carried unchanged.
TEST(Apng, WrapsTheEncodersDataInAnimationChunks) {
    // Frame set 2 is the blinking 7x3 with four frames, so the file holds fcTL and IDAT for the
    // first frame, fcTL and fdAT for each of the other three, then IEND.
    const Animation animation = frameSets()[2].animation;
    const AnimationEncodeResult file = encodeApng(animation, 3);
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(chunkTypes(file.bytes),
              (std::vector<std::string>{"IHDR", "acTL", "fcTL", "IDAT", "fcTL", "fdAT", "fcTL",
                                        "fdAT", "fcTL", "fdAT", "IEND"}));
    const std::vector<PngChunk> chunks = parsePngChunks(file.bytes).chunks;
    // acTL data is the frame count followed by the play count.
    EXPECT_EQ(readBigEndian32(chunks[1].data, 0), 4u); // frames
    EXPECT_EQ(readBigEndian32(chunks[1].data, 4), 0u); // plays forever
    // Frame 3 (index 2) on its own, enlarged 3 times and encoded as a still; the assert below
    // checks that its chunk 1 is its single IDAT.
    const std::vector<uint8_t> still = *encodePng(*enlargedImage(*animation.frames[2].image, 3));
    const PngChunkList stillChunks = parsePngChunks(still);
    const PngChunk& stillData = stillChunks.chunks[1];
    ASSERT_EQ(stillData.type, "IDAT");
    // Chunk order is IHDR, acTL, fcTL, IDAT, fcTL, fdAT, fcTL, fdAT, so index 7 is frame 3's fdAT.
    // Sequence numbers run fcTL 0, fcTL 1, fdAT 2, fcTL 3, fdAT 4, since IDAT has none.
    const PngChunk& frameData = chunks[7];
    EXPECT_EQ(readBigEndian32(frameData.data, 0), 4u); // sequence number
    EXPECT_TRUE(std::equal(frameData.data.begin() + 4, frameData.data.end(), stillData.data.begin(),
                           stillData.data.end()));
    // Frame 3's fcTL: sequence, width, height, x and y take bytes 0 to 19, so the delay numerator
    // is at 20, its denominator at 22, then the dispose and blend bytes.
    const PngChunk& control = chunks[6];
    EXPECT_EQ(readBigEndian16(control.data, 20), 60000); // milliseconds over 1000
    EXPECT_EQ(readBigEndian16(control.data, 22), 1000);
    EXPECT_EQ(control.data[24], 1); // cleared after showing
    EXPECT_EQ(control.data[25], 0); // replaces the canvas, clear pixels included
}

TEST(Apng, RefusesWhatItCannotWrite) {
    const ImageRef small = picture({"r"}), wide = picture({"rg"});
    // 400x400 scaled by 20 is 8000x8000 a frame, and 22 such frames make the file too large.
    const ImageRef big = Image::make(400, 400, std::vector<uint8_t>(400 * 400 * 4));
    struct Row {
        Animation animation;
        int scale;
        std::string mentions;
    };
    // Each row must be refused with an error containing its text. Duration 65536 does not fit the
    // 16-bit delay numerator, and scales 0 and 21 lie outside the accepted 1 to 20.
    const Row rows[] = {
        {{}, 1, "at least one frame"},
        {{{{small, 100}, {wide, 100}}}, 1, "frame 2 is 2x1, frame 1 is 1x1"},
        {{{{small, -1}}}, 1, "duration -1"},
        {{{{small, 65536}}}, 1, "duration 65536"},
        {{{{small, 100}}}, 0, "scale 0"},
        {{{{small, 100}}}, 21, "scale 21"},
        {{std::vector<AnimationFrame>(1001, {small, 10})}, 1, "1001 frames"},
        {{std::vector<AnimationFrame>(22, {big, 10})}, 20, "too large"},
    };
    for (const Row& row : rows) {
        const AnimationEncodeResult result = encodeApng(row.animation, row.scale);
        // A refusal gives no bytes at all, only the reason.
        EXPECT_TRUE(result.bytes.empty());
        EXPECT_NE(result.error.find(row.mentions), std::string::npos) << result.error;
    }
}

// Frames that cover part of the canvas, blended over it or replacing it, and
// disposed of in each of the three ways.
TEST(Apng, CompositesPartialFramesByTheirOperations) {
    // Builds the 26 bytes of an fcTL: sequence, width, height, x and y, a delay of 1/10 second,
    // then the dispose and blend bytes.
    auto control = [](uint32_t sequence, uint32_t w, uint32_t h, uint32_t x, uint32_t y,
                      uint8_t dispose, uint8_t blend) {
        std::vector<uint8_t> d;
        for (uint32_t v : {sequence, w, h, x, y})
            appendBigEndian32(d, v);
        appendBigEndian16(d, 1), appendBigEndian16(d, 10); // a tenth of a second
        d.push_back(dispose), d.push_back(blend);
        return d;
    };
    // Takes the IDAT chunk (index 1) of a still encoding of the picture, so each frame's
    // compressed pixels come from the same encoder.
    auto dataOf = [](const std::vector<std::string>& rows) {
        const auto png = *encodePng(*picture(rows));
        const PngChunk chunk = parsePngChunks(png).chunks[1];
        return std::vector<uint8_t>(chunk.data.begin(), chunk.data.end());
    };
    auto frameData = [&](uint32_t sequence, const std::vector<std::string>& rows) {
        std::vector<uint8_t> d;
        appendBigEndian32(d, sequence);
        const auto data = dataOf(rows);
        d.insert(d.end(), data.begin(), data.end());
        return d;
    };
    std::vector<uint8_t> file;
    appendPngSignature(file);
    // The IHDR is borrowed from a 2x2 still, so the canvas is 2x2 and its colour settings match
    // the frame data.
    const auto header = *encodePng(*picture({"rr", "rr"}));
    appendPngChunk(file, "IHDR", parsePngChunks(header).chunks[0].data);
    std::vector<uint8_t> actl;
    // Four frames, played forever (0).
    appendBigEndian32(actl, 4), appendBigEndian32(actl, 0);
    appendPngChunk(file, "acTL", actl);
    // Sequence numbers run 0 to 6 across the fcTL and fdAT chunks without a gap, as the reader
    // requires.
    appendPngChunk(file, "fcTL", control(0, 2, 2, 0, 0, 0, 0)); // kept
    appendPngChunk(file, "IDAT", dataOf({"rr", "r."}));
    // Frame 2 covers the 2x1 bottom row and is blended over it: ".b" leaves "r" and adds "b",
    // giving rr/rb. Disposing to the previous canvas then restores rr/r. for the next frame.
    appendPngChunk(file, "fcTL", control(1, 2, 1, 0, 1, 2, 1)); // over, then undone
    appendPngChunk(file, "fdAT", frameData(2, {".b"}));
    // Frame 3 covers the 1x2 right column and replaces it with g over clear, giving rg/r. and not
    // rg/rr. Clearing its region afterwards leaves r./r.
    appendPngChunk(file, "fcTL", control(3, 1, 2, 1, 0, 1, 0)); // replaces, then cleared
    appendPngChunk(file, "fdAT", frameData(4, {"g", "."}));
    // Frame 4 blends one clear pixel over the corner, which changes nothing, so the last frame is
    // r./r.
    appendPngChunk(file, "fcTL", control(5, 1, 1, 0, 0, 0, 1));
    appendPngChunk(file, "fdAT", frameData(6, {"."}));
    appendPngChunk(file, "IEND", {});

    const AnimationDecodeResult back = decodeApng(file);
    ASSERT_TRUE(back.animation) << back.error;
    const Animation want{{{picture({"rr", "r."}), 100},
                          {picture({"rr", "rb"}), 100},
                          {picture({"rg", "r."}), 100},
                          {picture({"r.", "r."}), 100}}};
    expectSameFrames(*back.animation, want, 1);
    // A delay of 1/10 second reads back as 100 ms.
    EXPECT_EQ(back.animation->frames[3].durationMs, 100);
}

// Untrusted files: every inconsistency is a reason, never a crash or a guess.
TEST(Apng, RefusesMalformedFiles) {
    // The good file has the chunk layout shown in WrapsTheEncodersDataInAnimationChunks: c[1] is
    // acTL, c[2] the first fcTL, c[4] the second fcTL and c[5] its fdAT.
    const auto good = encodeApng(frameSets()[2].animation).bytes;
    using Chunks = std::vector<std::pair<std::string, std::vector<uint8_t>>>;
    struct Row {
        std::string name;
        std::function<void(Chunks&)> change;
        std::string mentions;
    };
    // fcTL fields sit at 0 (sequence), 4 (width) and 12 (x). An x of 1 with width 7 passes the
    // 7-wide canvas edge. Counts of 5 and 3 stand against the 4 frames present. Width 1 for the
    // first frame fails to cover the canvas. Resizing the fdAT to 8 keeps the sequence number and
    // only 4 bytes of compressed data. Dropping IEND leaves parsePngChunks short of bytes.
    const Row rows[] = {
        {"sequence skips", [](Chunks& c) { putBigEndian32(c[5].second, 0, 9); }, "sequence"},
        {"frame outside", [](Chunks& c) { putBigEndian32(c[4].second, 12, 1); }, "outside"},
        {"huge frame", [](Chunks& c) { putBigEndian32(c[4].second, 4, 0xFFFFFFFF); }, "outside"},
        {"empty frame", [](Chunks& c) { putBigEndian32(c[4].second, 4, 0); }, "outside"},
        {"fewer frames", [](Chunks& c) { putBigEndian32(c[1].second, 0, 5); }, "5 announced"},
        {"more frames", [](Chunks& c) { putBigEndian32(c[1].second, 0, 3); }, "too many"},
        {"no frames", [](Chunks& c) { putBigEndian32(c[1].second, 0, 0); }, "no frames"},
        {"frame bomb", [](Chunks& c) { putBigEndian32(c[1].second, 0, 0xFFFFFFFF); }, "too large"},
        {"small first", [](Chunks& c) { putBigEndian32(c[2].second, 4, 1); }, "cover"},
        {"bad dispose", [](Chunks& c) { c[2].second[24] = 3; }, "dispose"},
        {"data first", [](Chunks& c) { std::swap(c[4], c[5]); }, "sequence"},
        {"broken data", [](Chunks& c) { c[5].second.resize(8); }, "frame 2"},
        {"no end", [](Chunks& c) { c.pop_back(); }, "truncated"},
    };
    for (const Row& row : rows) {
        const AnimationDecodeResult result = decodeApng(edited(good, row.change));
        EXPECT_FALSE(result.animation) << row.name;
        EXPECT_NE(result.error.find(row.mentions), std::string::npos)
            << row.name << ": " << result.error;
    }
    // With a 13-byte IHDR and an 8-byte acTL, byte 60 is the last type letter of the first fcTL.
    // Flipping its low bit gives another letter, so the type check passes and only the checksum
    // catches it.
    std::vector<uint8_t> flipped = good;
    flipped[60] ^= 1;
    EXPECT_NE(decodeApng(flipped).error.find("checksum"), std::string::npos);
    // The cuts leave nothing, the signature alone, a file ending inside a chunk, and one missing
    // the last byte of IEND's checksum.
    for (size_t cut : {size_t(0), size_t(8), size_t(40), good.size() - 1})
        EXPECT_FALSE(decodeApng(std::span(good).first(cut)).animation) << cut;
}

// A PNG without acTL is read as a single frame whose duration is 0.
TEST(Apng, ReadsAStillPngAsOneFrame) {
    const ImageRef image = picture({"rg.", "..b"});
    const AnimationDecodeResult back = decodeApng(*encodePng(*image));
    ASSERT_TRUE(back.animation) << back.error;
    expectSameFrames(*back.animation, Animation{{{image, 0}}}, 1);
}
