/*
 * Checks the Aseprite decoder against files laid out byte by byte with the test builder, so the
 * decoder is tested against more than its own writer's output. Most tests start from
 * handWritten(). They alter either the File model before bytes() serialises it, or the serialised
 * bytes afterwards. They then decode and inspect the layers, palette, durations, cels, composited
 * frames, notes or error text. Pixels are compared as rows of 0xRRGGBBAA hex words, with '.' for a
 * fully transparent pixel, and table-driven tests set SCOPED_TRACE so a failure names its case.
 */
#include "platform/aseprite/Aseprite.h"
#include "platform/aseprite/tests/AsepriteFileBuilder.h"
#include "platform/layers/LayerCompositor.h"
#include "platform/layers/tests/LayerPictures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;
using namespace platform::test;

namespace {

using Rows = std::vector<std::string>;

// Each constant is an opaque colour written as 0xRRGGBBAA, the order in which rgbaPixels and
// paletteChunk split it into bytes.
constexpr uint32_t white = 0xFFFFFFFF, red = 0xFF0000FF, green = 0x00FF00FF, blue = 0x0000FFFF;

// Two frames of a 4 × 2 canvas, three layers: an opaque background, a hidden sketch
// at half opacity, and a locked ink layer whose cels reach past the canvas.
File handWritten() {
    File file;
    Frame first{100, {}};
    // Chunk order matters: the palette comes first and the three layer chunks precede every cel,
    // and a cel's layer number is its layer chunk's position, 0 to 2. Sketch lacks the visible
    // flag (2 alone), so its red cel is stored but not composited. Ink's 2x2 cel at (3, 1) keeps
    // only its top-left blue pixel inside the 4x2 canvas, the single 0000FFFF in frame 1's
    // composite.
    first.chunks = {
        paletteChunk({red, green}),
        layerChunk("Background", 1 | 2 | 8),
        layerChunk("Sketch", 2, 0, 0, 0, 128),
        layerChunk("Ink", 1),
        imageCel(0, 0, 0, 4, 2, rgbaPixels(std::vector<uint32_t>(8, white)), false),
        imageCel(1, 1, 0, 2, 1, rgbaPixels({red, red})),
        imageCel(2, 3, 1, 2, 2, rgbaPixels({blue, green, green, green})),
    };
    // Frame 2 lasts 250 ms, gives the background only a link to frame 1's cel and gives Sketch no
    // cel. It draws the ink cel from x = -1 at cel opacity 128, so only its blue pixel lands, at
    // (0, 0).
    Frame second{250, {}};
    second.chunks = {
        linkedCel(0, 0),
        imageCel(2, -1, 0, 2, 1, rgbaPixels({green, blue}), true, 128),
    };
    file.frames = {first, second};
    return file;
}

// Default AsepriteLimits are used unless a test passes its own.
AsepriteDecodeResult decode(const File& file, const AsepriteLimits& limits = {}) {
    return decodeAseprite(file.bytes(), limits);
}

// Dereferences the composited frame directly, so callers first assert that decoding succeeded.
Rows composite(const LayeredAnimation& animation, size_t frame) {
    return words(*compositeFrame(animation, frame));
}

} // namespace

// A file put together from the published byte layout, not by our writer, opens
// with its layers, their cels placed and clipped, a linked cel and each duration.
TEST(AsepriteReader, OpensAFileWrittenFromTheFormatsLayout) {
    const AsepriteDecodeResult result = decode(handWritten());
    ASSERT_TRUE(result.animation) << result.error;
    const LayeredAnimation& a = *result.animation;
    EXPECT_EQ(a.width, 4);
    EXPECT_EQ(a.height, 2);
    const std::vector<AnimationLayer> layers = {
        {"Background", true, false, 255}, {"Sketch", false, false, 128}, {"Ink", true, true, 255}};
    EXPECT_EQ(a.layers, layers);
    ASSERT_EQ(a.frames.size(), 2u);
    EXPECT_EQ(a.frames[0].durationMs, 100);
    EXPECT_EQ(a.frames[1].durationMs, 250);
    EXPECT_EQ(a.palette, (std::vector<PaletteEntry>{{255, 0, 0, 255}, {0, 255, 0, 255}}));
    // The cel comes back canvas-sized, with the red pixels at x = 1 and 2 and the rest clear, even
    // though its layer is hidden.
    EXPECT_EQ(words(*a.cel(0, 1)), (Rows{". FF0000FF FF0000FF .", ". . . ."}));
    EXPECT_EQ(composite(a, 0),
              (Rows{"FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF", "FFFFFFFF FFFFFFFF FFFFFFFF 0000FFFF"}));
    // Frame 2: the background linked, the ink cel at half opacity from x = -1.
    EXPECT_EQ(a.cel(1, 0), a.cel(0, 0));
    // Sketch has no cel in frame 2, so this is null rather than frame 1's cel carried over.
    EXPECT_EQ(a.cel(1, 1), nullptr);
    // Blue at half cel opacity over white brings red and green down to about half, 0x7F, while
    // blue stays 0xFF.
    EXPECT_EQ(composite(a, 1),
              (Rows{"7F7FFFFF FFFFFFFF FFFFFFFF FFFFFFFF", "FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF"}));
    // Nothing in this file is left out or approximated, so there are no notes.
    EXPECT_TRUE(result.notes.empty());
}

// Grayscale and indexed pixels become colours; in an indexed file the transparent
// index is clear except on the background layer, and a file with only the older
// palette chunks takes its palette from them.
TEST(AsepriteReader, ReadsGrayscaleAndIndexedPixels) {
    struct Case {
        const char* name;
        uint16_t depth;
        std::vector<Chunk> chunks;
        Rows expected;
    };
    // Chunk 0x0004 with one packet that skips 0 entries and gives 3 colours as 8-bit RGB triples:
    // red, green, blue.
    const Chunk oldPalette{0x0004, {1, 0, 0, 3, 255, 0, 0, 0, 255, 0, 0, 0, 255}};
    // Chunk 0x0011 with six-bit components: 63 comes out as 0xFF and 32 as 0x82, as the expected
    // row shows.
    const Chunk oldSixBitPalette{0x0011, {1, 0, 0, 2, 63, 0, 0, 0, 32, 0}};
    // In the grayscale case each pixel is a value byte then an alpha byte, so (0x10, 0) is clear
    // and (0x20, 0x40) keeps alpha 0x40 with its grey unchanged. In the indexed cases index 1 is
    // clear except on the layer with the background flag (8), and palette entry 2 keeps its own
    // alpha 0x80.
    const Case cases[] = {
        {"grayscale",
         16,
         {layerChunk("Gray"), imageCel(0, 0, 0, 3, 1, {0x80, 255, 0x10, 0, 0x20, 0x40})},
         {"808080FF . 20202040"}},
        {"indexed",
         8,
         {paletteChunk({red, green, 0x0000FF80}), layerChunk("Top"),
          imageCel(0, 0, 0, 3, 1, {0, 1, 2})},
         {"FF0000FF . 0000FF80"}},
        {"indexed background",
         8,
         {paletteChunk({red, green, blue}), layerChunk("Back", 1 | 8),
          imageCel(0, 0, 0, 3, 1, {0, 1, 2})},
         {"FF0000FF 00FF00FF 0000FFFF"}},
        {"older palette chunk",
         8,
         {oldPalette, layerChunk("Back", 1 | 8), imageCel(0, 0, 0, 3, 1, {2, 1, 0})},
         {"0000FFFF 00FF00FF FF0000FF"}},
        {"six-bit palette chunk",
         8,
         {oldSixBitPalette, layerChunk("Back", 1 | 8), imageCel(0, 0, 0, 2, 1, {0, 1})},
         {"FF0000FF 008200FF"}},
        {"the newer palette wins",
         8,
         {oldPalette, paletteChunk({white, white, white}), layerChunk("Back", 1 | 8),
          imageCel(0, 0, 0, 1, 1, {2})},
         {"FFFFFFFF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        File file;
        // The canvas width comes from the expected row at nine characters per full word. For
        // example, 26 characters for three words gives 26 / 9 + 1 = 3, and "808080FF . 20202040",
        // 19 characters, also gives 3.
        file.width = uint16_t(c.expected[0].size() / 9 + 1);
        file.height = 1;
        file.depth = c.depth;
        // Index 1 is the transparent index in every case, which the indexed cases rely on.
        file.transparentIndex = 1;
        file.frames = {{100, c.chunks}};
        const AsepriteDecodeResult result = decode(file);
        ASSERT_TRUE(result.animation) << result.error;
        EXPECT_EQ(composite(*result.animation, 0), c.expected);
    }
}

// Groups fold their visibility and opacity into the layers inside them; what is
// not read (blend modes, tilemaps, reference layers, tags, z-indexes) says so.
TEST(AsepriteReader, FlattensGroupsAndNotesWhatItLeavesOut) {
    // In file order: group Body (level 0, opacity 128) holds Arm (opacity 128) and the hidden
    // group Hat, which holds Feather. Shade uses blend mode 1, Tiles is a tilemap (type 2) and
    // Guide carries the reference flag 64.
    File file;
    file.frames = {{100,
                    {
                        layerChunk("Body", 1 | 2, 1, 0, 0, 128),
                        layerChunk("Arm", 1 | 2, 0, 1, 0, 128),
                        layerChunk("Hat", 2, 1, 1),
                        layerChunk("Feather", 1 | 2, 0, 2),
                        layerChunk("Shade", 1 | 2, 0, 0, 1),
                        layerChunk("Tiles", 1 | 2, 2),
                        layerChunk("Guide", 1 | 2 | 64),
                        tagsChunk(),
                        {0x2005, celStart(1, 0, 0, 255, 2, 1)},
                    }}};
    // The z-indexed cel needs its size and pixels after the common fields.
    Bytes& cel = file.frames[0].chunks.back().data;
    // Width 1 and height 1, then the compressed RGBA of one red pixel.
    putWord(cel, 1);
    putWord(cel, 1);
    const Bytes pixels = zlibStream(rgbaPixels({red}));
    cel.insert(cel.end(), pixels.begin(), pixels.end());

    const AsepriteDecodeResult result = decode(file);
    ASSERT_TRUE(result.animation) << result.error;
    // Arm's opacity is 128 × 128 / 255 ≈ 64, from its own and Body's. Feather is hidden through
    // Hat and takes 128 from Body.
    const std::vector<AnimationLayer> layers = {
        {"Arm", true, false, 64}, {"Feather", false, false, 128}, {"Shade", true, false, 255}};
    EXPECT_EQ(result.animation->layers, layers);
    EXPECT_EQ(result.notes, (std::vector<std::string>{
                                "group 'Body' flattened into the layers inside it",
                                "group 'Hat' flattened into the layers inside it",
                                "layer 'Shade' uses blend mode multiply, composited as normal",
                                "tilemap layer 'Tiles' left out (tilemaps are not read)",
                                "reference layer 'Guide' left out",
                                "tags left out (animation tags are not read)",
                                "cel z-indexes left out (layers composited in their order)",
                            }));
    // The cel names file layer 1, Arm, which becomes layer 0 once the groups are dropped.
    EXPECT_EQ(words(*result.animation->cel(0, 0)), (Rows{"FF0000FF . . .", ". . . ."}));
}

// A frame without a duration takes the header's speed, and without that 100 ms;
// a layer name that is not UTF-8 keeps what it can.
TEST(AsepriteReader, FillsInWhatTheFileLeavesOpen) {
    File file = handWritten();
    // A zero duration falls back to the header speed, 80 ms here.
    file.frames[0].duration = 0;
    file.speed = 80;
    // Chunk 1 is the Background layer chunk, whose name now holds the byte 0xFF, invalid in UTF-8.
    file.frames[0].chunks[1] = layerChunk("Back\xFFground", 1 | 2 | 8);
    AsepriteDecodeResult result = decode(file);
    ASSERT_TRUE(result.animation) << result.error;
    EXPECT_EQ(result.animation->frames[0].durationMs, 80);
    // The bad byte becomes U+FFFD, encoded as EF BF BD, and the rest of the name is kept.
    EXPECT_EQ(result.animation->layers[0].name, "Back\xEF\xBF\xBDground");
    // With speed 0 as well, the duration falls back to 100 ms.
    file.speed = 0;
    result = decode(file);
    ASSERT_TRUE(result.animation) << result.error;
    EXPECT_EQ(result.animation->frames[0].durationMs, 100);
}

// Every malformed file is refused with a message naming what is wrong.
TEST(AsepriteReader, RefusesMalformedFilesSayingWhy) {
    struct Case {
        std::string expected;
        std::function<void(File&)> change;
        // A case changes the File before bytes() works out sizes and counts, or patches the
        // serialised bytes, or both. Patching is the only way to get a wrong size, count or magic
        // number past the builder.
        std::function<void(Bytes&)> patch = {};
    };
    // Returns a reference so a case edits the frame's chunks in place.
    auto chunks = [](File& f, size_t frame = 0) -> std::vector<Chunk>& {
        return f.frames[frame].chunks;
    };
    // Writes v little-endian over the four existing bytes starting at at.
    auto setDword = [](Bytes& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    // The file header is 128 bytes and each frame header 16, so frame 1's first chunk starts at
    // byte 144.
    const size_t frame1 = 128; // where the first frame's header starts
    const size_t chunk1 = frame1 + 16;
    const std::string corrupt = "corrupt .aseprite file: ";
    // chunks(f)[4] and [5] are the Background and Sketch cels. In their data, byte 7 is the cel
    // type, byte 16 the width and byte 20 the first zlib byte. In the 39-byte case the added tags
    // chunk has 33 data bytes plus a 6-byte header, and setting both chunk counts to 7 of the 8
    // leaves it unread.
    const Case cases[] = {
        {"not an .aseprite file", {}, [](Bytes& b) { b[4] = 0; }},
        {corrupt + "100 bytes, less than its header", {}, [](Bytes& b) { b.resize(100); }},
        {corrupt + "its header says", {}, [&](Bytes& b) { b.push_back(0); }},
        {corrupt + "colour depth 24 is not 8, 16 or 32 bits", [](File& f) { f.depth = 24; }},
        {corrupt + "no frames", [](File& f) { f.frames.clear(); }},
        {corrupt + "a canvas of 0x2", [](File& f) { f.width = 0; }},
        {corrupt + "frame 1: no frame magic number", {}, [&](Bytes& b) { b[frame1 + 4] = 0; }},
        {corrupt + "frame 1: a frame of 99999 bytes, with",
         {},
         [&](Bytes& b) { setDword(b, frame1, 99999); }},
        {corrupt + "frame 1: a frame of 3 bytes", {}, [&](Bytes& b) { setDword(b, frame1, 3); }},
        {corrupt + "frame 1: 5000 chunks in",
         {},
         [&](Bytes& b) { setDword(b, frame1 + 12, 5000); }},
        {corrupt + "frame 1: chunk 1 claims 4 bytes",
         {},
         [&](Bytes& b) { setDword(b, chunk1, 4); }},
        {corrupt + "frame 1: chunk 1 claims 99999 bytes",
         {},
         [&](Bytes& b) { setDword(b, chunk1, 99999); }},
        {corrupt + "frame 1: 39 bytes after the frame's last chunk",
         [&](File& f) { chunks(f).push_back(tagsChunk()); },
         [&](Bytes& b) { setDword(b, frame1 + 12, 7), b[frame1 + 6] = 7; }},
        {corrupt + "frame 2: the file ends inside the frame's header",
         [](File& f) { f.frames.resize(1); }, [](Bytes& b) { b[6] = 2; }},
        {corrupt + "frame 1: layer chunk too short",
         [&](File& f) { chunks(f)[1].data.resize(10); }},
        {corrupt + "frame 1: layer 'Odd' has unknown type 5",
         [&](File& f) { chunks(f)[1] = layerChunk("Odd", 3, 5); }},
        {corrupt + "frame 1: layer 'Deep' is at child level 2 under no layer of level 1",
         [&](File& f) { chunks(f)[2] = layerChunk("Deep", 3, 0, 2); }},
        {corrupt + "frame 2: a layer chunk after the first frame",
         [&](File& f) { chunks(f, 1).push_back(layerChunk("Late")); }},
        {corrupt + "frame 1: the cel of layer 10, but there are 3 layers",
         [&](File& f) { chunks(f).push_back(imageCel(9, 0, 0, 1, 1, rgbaPixels({red}))); }},
        {corrupt + "frame 1: two cels for layer 2",
         [&](File& f) { chunks(f).push_back(imageCel(1, 0, 0, 1, 1, rgbaPixels({red}))); }},
        {corrupt + "frame 1: the cel of layer 1, a group",
         [&](File& f) { chunks(f)[1] = layerChunk("Group", 3, 1); }},
        {corrupt + "frame 2: the cel of layer 1 links to frame 2, which is not an earlier frame",
         [&](File& f) { chunks(f, 1)[0] = linkedCel(0, 1); }},
        {corrupt + "frame 2: the cel of layer 2 links to frame 1, which is not an earlier frame "
                   "with a cel on that layer",
         [&](File& f) { chunks(f)[5] = layerChunk("Spare"), chunks(f, 1)[0] = linkedCel(1, 0); }},
        {corrupt + "frame 1: the cel of layer 1 has unknown type 7",
         [&](File& f) { chunks(f)[4].data[7] = 7; }},
        {corrupt + "frame 1: the cel of layer 1 is 0x2 pixels",
         [&](File& f) { chunks(f)[4].data[16] = 0; }},
        {corrupt + "frame 1: the cel of layer 1 holds 31 bytes, not 32 for 4x2 pixels",
         [&](File& f) { chunks(f)[4].data.pop_back(); }},
        {corrupt + "frame 1: the cel of layer 2 is not 2x1 pixels: corrupt zlib data",
         [&](File& f) { chunks(f)[5].data[20] ^= 0xFF; }},
        {corrupt + "frame 1: the cel of layer 2 is not 2x1 pixels: zlib data holds 4 bytes",
         [&](File& f) {
             // Four bytes compress fine, but a 2x1 RGBA cel needs 8.
             chunks(f)[5] = imageCel(1, 0, 0, 2, 1, {1, 2, 3, 4});
         }},
        {corrupt + "frame 1: the cel of layer 2: a tilemap cel on an image layer",
         [&](File& f) { chunks(f)[5].data[7] = 3; }},
        {corrupt + "frame 1: the cel of layer 1: a cel pixel uses colour 9, but the palette has "
                   "2 colours",
         [&](File& f) {
             // Depth 8 makes the file indexed with the two-colour palette, and the new 1x1 cel
             // uses index 9. The resizes keep only that cel in frame 1 and the linked cel in frame
             // 2.
             f.depth = 8;
             chunks(f)[4] = imageCel(0, 0, 0, 1, 1, {9});
             chunks(f).resize(5);
             chunks(f, 1).resize(1);
         }},
        {corrupt + "frame 1: palette chunk sets colours 5 to 6 of a palette of 2",
         [&](File& f) {
             // A palette of 2 whose entries start at 5 would set colours 5 and 6.
             chunks(f)[0] = paletteChunk({red, green}, 2, 5);
         }},
        {corrupt + "frame 1: palette chunk too short for its 2 colours",
         [&](File& f) { chunks(f)[0].data.resize(26); }},
        {corrupt + "frame 1: old palette chunk runs past colour 256",
         [&](File& f) {
             // The first packet skips 0 and has count byte 0, which the expected message counts as
             // 256 colours, followed by 768 zero RGB bytes. The second packet adds one colour, 9,
             // 9, 9, making 257.
             Bytes packets = {2, 0, 0, 0}; // two packets: 256 colours, then one more
             packets.resize(packets.size() + 3 * 256);
             packets.insert(packets.end(), {0, 1, 9, 9, 9});
             chunks(f)[0] = {0x0004, packets};
         }},
        {"no image layers to read",
         [&](File& f) {
             // A lone group leaves no image layer, which is refused without the corrupt-file
             // prefix.
             f.frames.resize(1);
             chunks(f) = {layerChunk("Only a group", 3, 1)};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        File file = handWritten();
        if (c.change) c.change(file);
        Bytes bytes = file.bytes();
        if (c.patch) c.patch(bytes);
        const AsepriteDecodeResult result = decodeAseprite(bytes);
        EXPECT_FALSE(result.animation);
        // Only the start of the message is compared, since many messages continue with details
        // past the part given.
        EXPECT_EQ(result.error.substr(0, c.expected.size()), c.expected) << result.error;
    }
}

// Limits are checked before anything is allocated: the Studio's 256 × 256 canvas,
// 64 layers, a frame count, the pixels held and the bytes inflated.
TEST(AsepriteReader, RefusesFilesOverItsLimits) {
    // The Studio's canvas limits: 256 on a side and 65536 pixels; the other limits keep their
    // defaults.
    AsepriteLimits studio;
    studio.maxSide = 256;
    studio.maxCanvasPixels = 256 * 256;
    struct Case {
        std::string expected;
        std::function<void(File&, AsepriteLimits&)> change;
    };
    const Case cases[] = {
        {"canvas too large: 300x2 pixels (limit 256 on a side, 65536 pixels)",
         [&](File& f, AsepriteLimits& l) { f.width = 300, l = studio; }},
        {"too many layers: more than 64",
         [](File& f, AsepriteLimits&) {
             // 62 more layer chunks, inserted after the palette so they stay before every cel,
             // give 65 with handWritten()'s three.
             for (int i = 0; i < 62; ++i)
                 f.frames[0].chunks.insert(f.frames[0].chunks.begin() + 1, layerChunk("More"));
         }},
        {"too many layers: more than 4 with groups and layers left out",
         [](File& f, AsepriteLimits& l) {
             // The limit counts every layer chunk: 3 layers plus these 2 groups make 5.
             l.maxLayerChunks = 4;
             f.frames[0].chunks.insert(f.frames[0].chunks.begin() + 1,
                                       {layerChunk("Group", 3, 1), layerChunk("Group", 3, 1)});
         }},
        {"too many frames: 2 (limit 1)", [](File&, AsepriteLimits& l) { l.maxFrames = 1; }},
        {"animation too large: 2 frames of 4x2 (limit 15 pixels in all frames together)",
         [](File&, AsepriteLimits& l) { l.maxPixels = 15; }},
        {"project too large: more than 20 pixels of cels and frames in all",
         [](File&, AsepriteLimits& l) { l.maxPixels = 20; }},
        {"project too large: more than 40 bytes of cel pixels",
         [](File&, AsepriteLimits& l) { l.maxInflatedBytes = 40; }},
    };
    // The two frames hold 2 × 4 × 2 = 16 canvas pixels, over a limit of 15 but within 20. The cels
    // of 8, 2, 4 and 2 pixels then pass 20. At 4 bytes a pixel the cels hold 64 bytes, over 40.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        File file = handWritten();
        AsepriteLimits limits;
        c.change(file, limits);
        const AsepriteDecodeResult result = decode(file, limits);
        EXPECT_FALSE(result.animation);
        // Limit errors are compared whole and carry no corrupt-file prefix.
        EXPECT_EQ(result.error, c.expected);
    }
}
