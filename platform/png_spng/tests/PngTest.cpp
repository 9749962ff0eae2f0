/*
 * Tests decodePng and encodePng against files written directly with libspng in every colour type
 * and bit depth, through a round trip, against oversized headers, at every truncation length and
 * under single-byte damage. writeRaw builds a file from a RawPng by repeating one row height
 * times. withClaimedSize rewrites a valid file's header size and checksum so that only the size
 * check can fail. firstRow reads the decoded B, G, R, A pixels back as R, G, B, A so that
 * expectations are written in file order.
 */
#include "platform/graphics/Png.h"

#include <gtest/gtest.h>
#include <spng.h>

#include <array>
#include <cstdlib>
#include <random>

using namespace platform;

namespace {

using Rgba = std::array<uint8_t, 4>;

// Cases fill width, colorType, bitDepth and row positionally; palette, transparency, interlace and
// height keep their defaults unless given, e.g. "rgba 8 interlaced" adds interlace 1 and height 9.
struct RawPng {
    uint32_t width;
    uint8_t colorType;
    uint8_t bitDepth;
    // Below 8 bits several samples share a byte, leftmost pixel in the high bits: for 1-bit gray,
    // 0b10000000 is 1, 0.
    std::vector<uint8_t> row; // one row in the file's own layout (16-bit big-endian)
    std::vector<Rgba> palette = {};
    std::optional<spng_trns> transparency = std::nullopt;
    uint8_t interlace = 0;
    uint32_t height = 1;
};

// Writes a PNG in exactly the colour type and bit depth asked for, every row alike.
std::vector<uint8_t> writeRaw(const RawPng& raw) {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    // Compression and filter method 0; interlace 1 selects Adam7.
    spng_ihdr ihdr{raw.width, raw.height, raw.bitDepth, raw.colorType, 0, 0, raw.interlace};
    EXPECT_EQ(spng_set_ihdr(ctx, &ihdr), 0);
    if (!raw.palette.empty()) {
        spng_plte plte{};
        plte.n_entries = uint32_t(raw.palette.size());
        for (size_t i = 0; i < raw.palette.size(); ++i)
            plte.entries[i] = {raw.palette[i][0], raw.palette[i][1], raw.palette[i][2], 0};
        EXPECT_EQ(spng_set_plte(ctx, &plte), 0);
    }
    if (raw.transparency) {
        // Copied because spng_set_trns takes a non-const pointer.
        spng_trns trns = *raw.transparency;
        EXPECT_EQ(spng_set_trns(ctx, &trns), 0);
    }
    std::vector<uint8_t> rows;
    for (uint32_t y = 0; y < raw.height; ++y)
        rows.insert(rows.end(), raw.row.begin(), raw.row.end());
    // SPNG_FMT_RAW writes the rows as given, so the file has exactly the asked colour type and bit
    // depth.
    EXPECT_EQ(spng_encode_image(ctx, rows.data(), rows.size(), SPNG_FMT_RAW, SPNG_ENCODE_FINALIZE),
              0);
    size_t length = 0;
    int error = 0;
    // libspng hands over the buffer, which is released with std::free below.
    auto* buffer = static_cast<uint8_t*>(spng_get_png_buffer(ctx, &length, &error));
    std::vector<uint8_t> bytes(buffer, buffer + length);
    std::free(buffer);
    spng_ctx_free(ctx);
    return bytes;
}

std::vector<Rgba> firstRow(const Image& image) {
    std::vector<Rgba> out;
    for (int64_t x = 0; x < image.width(); ++x) {
        const uint8_t* p = image.pixel(x, 0);
        // Image bytes B, G, R, A are listed as R, G, B, A.
        out.push_back({p[2], p[1], p[0], p[3]});
    }
    return out;
}

// The one gray value that decodes as clear.
spng_trns grayKey(uint16_t gray) {
    spng_trns t{};
    t.gray = gray;
    return t;
}
// The one RGB triple that decodes as clear.
spng_trns rgbKey(uint16_t r, uint16_t g, uint16_t b) {
    spng_trns t{};
    t.red = r, t.green = g, t.blue = b;
    return t;
}
// Alphas for palette indices 0, 1, … in order; later indices decode opaque, as "indexed 8" expects
// for index 3.
spng_trns paletteAlpha(std::initializer_list<uint8_t> alphas) {
    spng_trns t{};
    t.n_type3_entries = uint32_t(alphas.size());
    std::copy(alphas.begin(), alphas.end(), t.type3_alpha);
    return t;
}

// A 3 x 4 RGBA file whose rows are opaque, half-clear and clear pixels. It is small enough to try
// every truncation and every byte damage.
std::vector<uint8_t> smallRgbaPng() {
    return writeRaw({3,
                     SPNG_COLOR_TYPE_TRUECOLOR_ALPHA,
                     8,
                     {1, 2, 3, 255, 200, 100, 50, 128, 9, 8, 7, 0},
                     {},
                     {},
                     0,
                     4});
}

// PNG chunk checksums, so tests can rewrite a header.
uint32_t crc32(const uint8_t* data, size_t length) {
    // Bitwise CRC; 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
    // constant is xored in only then.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    // The final inversion completes the checksum.
    return ~crc;
}

// PNG stores integers most significant byte first.
void putBigEndian(uint8_t* at, uint32_t v) {
    at[0] = uint8_t(v >> 24), at[1] = uint8_t(v >> 16), at[2] = uint8_t(v >> 8), at[3] = uint8_t(v);
}

// A valid small file whose header claims another size (checksum kept valid).
std::vector<uint8_t> withClaimedSize(uint32_t width, uint32_t height) {
    std::vector<uint8_t> bytes = smallRgbaPng();
    // Signature (8), length (4), "IHDR" (4), then width and height.
    putBigEndian(&bytes[16], width);
    putBigEndian(&bytes[20], height);
    // The checksum covers 17 bytes from offset 12, the name (4) and header data (13), and sits
    // right after them at 29.
    putBigEndian(&bytes[29], crc32(&bytes[12], 17));
    return bytes;
}

} // namespace

// Each case decodes a file written in its exact format. For "gray 2", 0b11010000 holds samples 3
// and 1, which scale to 255 and 85. For "gray 16", 0x1234 keeps its high byte 0x12. For "indexed
// 4", 0x21 holds indices 2 and 1, which take alphas 30 and 20.
TEST(Png, DecodesEveryColourTypeAndBitDepthToStraightRgba) {
    struct Case {
        const char* name;
        RawPng raw;
        std::vector<Rgba> expected;
    };
    const std::vector<Rgba> rgbPalette{
        {255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {9, 9, 9, 0}};
    const std::vector<Rgba> twoColours(rgbPalette.begin(), rgbPalette.begin() + 2);
    const Case cases[] = {
        {"gray 1", {2, 0, 1, {0b10000000}}, {{255, 255, 255, 255}, {0, 0, 0, 255}}},
        {"gray 2", {2, 0, 2, {0b11010000}}, {{255, 255, 255, 255}, {85, 85, 85, 255}}},
        {"gray 4", {2, 0, 4, {0xF5}}, {{255, 255, 255, 255}, {85, 85, 85, 255}}},
        {"gray 8", {2, 0, 8, {0x12, 0xFE}}, {{0x12, 0x12, 0x12, 255}, {0xFE, 0xFE, 0xFE, 255}}},
        {"gray 16",
         {2, 0, 16, {0x12, 0x34, 0xFE, 0xDC}},
         {{0x12, 0x12, 0x12, 255}, {0xFE, 0xFE, 0xFE, 255}}},
        {"gray 8 keyed",
         {2, 0, 8, {0x12, 0xFE}, {}, grayKey(0x12)},
         {{0x12, 0x12, 0x12, 0}, {0xFE, 0xFE, 0xFE, 255}}},
        {"rgb 8", {2, 2, 8, {1, 2, 3, 250, 251, 252}}, {{1, 2, 3, 255}, {250, 251, 252, 255}}},
        {"rgb 16", {1, 2, 16, {0xAB, 0xCD, 0x01, 0x02, 0xFF, 0xFF}}, {{0xAB, 0x01, 0xFF, 255}}},
        {"rgb 8 keyed",
         {2, 2, 8, {1, 2, 3, 4, 5, 6}, {}, rgbKey(4, 5, 6)},
         {{1, 2, 3, 255}, {4, 5, 6, 0}}},
        {"indexed 1",
         {2, 3, 1, {0b01000000}, twoColours, paletteAlpha({255, 7})},
         {{255, 0, 0, 255}, {0, 255, 0, 7}}},
        {"indexed 2", {2, 3, 2, {0b11100000}, rgbPalette}, {{9, 9, 9, 255}, {0, 0, 255, 255}}},
        {"indexed 4",
         {2, 3, 4, {0x21}, rgbPalette, paletteAlpha({10, 20, 30})},
         {{0, 0, 255, 30}, {0, 255, 0, 20}}},
        {"indexed 8",
         {2, 3, 8, {3, 0}, rgbPalette, paletteAlpha({0})},
         {{9, 9, 9, 255}, {255, 0, 0, 0}}},
        {"gray alpha 8", {1, 4, 8, {0x40, 0x80}}, {{0x40, 0x40, 0x40, 0x80}}},
        {"gray alpha 16", {1, 4, 16, {0x40, 0x11, 0x80, 0x22}}, {{0x40, 0x40, 0x40, 0x80}}},
        {"rgba 8", {2, 6, 8, {1, 2, 3, 4, 50, 60, 70, 0}}, {{1, 2, 3, 4}, {50, 60, 70, 0}}},
        {"rgba 16", {1, 6, 16, {1, 0xFF, 2, 0xFF, 3, 0xFF, 4, 0xFF}}, {{1, 2, 3, 4}}},
        {"rgba 8 interlaced",
         {2, 6, 8, {1, 2, 3, 4, 50, 60, 70, 0}, {}, {}, 1, 9},
         {{1, 2, 3, 4}, {50, 60, 70, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = writeRaw(c.raw);
        const PngDecodeResult result = decodePng(bytes);
        ASSERT_TRUE(result.image) << result.error;
        EXPECT_EQ(result.image->width(), c.raw.width);
        EXPECT_EQ(result.image->height(), c.raw.height);
        // Decoded images always report scale 1.
        EXPECT_EQ(result.image->scale(), 1.0);
        EXPECT_EQ(firstRow(*result.image), c.expected);
        EXPECT_TRUE(result.error.empty());
    }
}

TEST(Png, RoundTripKeepsEveryByteIncludingColourUnderZeroAlpha) {
    // Pixel 0 is B 0, G 255, R 0, A 0: a clear but coloured pixel, which fails the round trip if
    // colour under zero alpha is dropped or premultiplied.
    std::vector<uint8_t> bgra;
    for (int i = 0; i < 5 * 3; ++i)
        bgra.insert(bgra.end(),
                    {uint8_t(i * 17), uint8_t(255 - i), uint8_t(i * 3), uint8_t(i * 18)});
    const ImageRef image = Image::make(5, 3, bgra);
    const auto encoded = encodePng(*image);
    ASSERT_TRUE(encoded);

    // Written as 8-bit RGBA.
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, encoded->data(), encoded->size());
    spng_ihdr ihdr{};
    ASSERT_EQ(spng_get_ihdr(ctx, &ihdr), 0);
    spng_ctx_free(ctx);
    EXPECT_EQ(ihdr.color_type, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA);
    EXPECT_EQ(ihdr.bit_depth, 8);

    const PngDecodeResult decoded = decodePng(*encoded);
    ASSERT_TRUE(decoded.image) << decoded.error;
    EXPECT_EQ(decoded.image->width(), 5);
    EXPECT_EQ(decoded.image->height(), 3);
    // Byte-for-byte equality, alpha and hidden colour included.
    EXPECT_TRUE(std::equal(bgra.begin(), bgra.end(), decoded.image->bytes().begin(),
                           decoded.image->bytes().end()));
}

TEST(Png, RefusesHeadersOverTheLimitsBeforeDecoding) {
    struct Case {
        uint32_t width, height;
    };
    // The cases surround the limits: 16385 on either side, 8192 x 8193 and 16384 x 16384 by area,
    // and the largest 32-bit sides.
    for (Case c : {Case{16385, 1}, Case{1, 16385}, Case{8192, 8193}, Case{16384, 16384},
                   Case{0xFFFFFFFF, 0xFFFFFFFF}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const PngDecodeResult result = decodePng(withClaimedSize(c.width, c.height));
        EXPECT_FALSE(result.image);
        EXPECT_FALSE(result.error.empty());
    }
    EXPECT_NE(decodePng(withClaimedSize(16385, 1)).error.find("too large"), std::string::npos);
    // At the limit the header is accepted; the pixel data then does not match.
    const PngDecodeResult atLimit = decodePng(withClaimedSize(8192, 8192));
    EXPECT_FALSE(atLimit.image);
    // The small file's pixel data cannot fill 8192 x 8192, so this failure must come from
    // decoding, not from the size check.
    EXPECT_EQ(atLimit.error.find("too large"), std::string::npos) << atLimit.error;
}

TEST(Png, EveryTruncationIsAnError) {
    const std::vector<uint8_t> bytes = smallRgbaPng();
    ASSERT_TRUE(decodePng(bytes).image);
    // Every prefix shorter than the file, from empty through the signature alone to one byte
    // short.
    for (size_t length = 0; length < bytes.size(); ++length) {
        const PngDecodeResult result = decodePng(std::span(bytes.data(), length));
        EXPECT_FALSE(result.image) << "cut at " << length;
        EXPECT_FALSE(result.error.empty());
        // Each reason must stay on one line.
        EXPECT_EQ(result.error.find('\n'), std::string::npos);
    }
    // The cuts run from inside the header to the end chunk's last checksum byte; the last depends
    // on hasCompleteEnd.
    for (size_t cut : {size_t(20), size_t(40), bytes.size() - 20, bytes.size() - 1})
        EXPECT_EQ(decodePng(std::span(bytes.data(), cut)).error, "truncated PNG file") << cut;
}

TEST(Png, GarbageAndDamageAreReportedNotCrashedOn) {
    // A GIF header fails at the signature check.
    const std::string gif = "GIF89a\x01\x00\x01\x00";
    EXPECT_EQ(decodePng(std::span(reinterpret_cast<const uint8_t*>(gif.data()), gif.size())).error,
              "not a PNG file");

    // Every single-byte change of a valid file either still decodes or gives a
    // one-line reason; the sanitizers see any bad memory access.
    const std::vector<uint8_t> good = smallRgbaPng();
    std::mt19937 random(7);
    for (size_t at = 0; at < good.size(); ++at) {
        std::vector<uint8_t> damaged = good;
        // Xor with 1 to 255 always changes the byte, and the fixed seed 7 repeats the same damage
        // on every run.
        damaged[at] ^= uint8_t(1 + random() % 255);
        const PngDecodeResult result = decodePng(damaged);
        // Exactly one of an image or a reason, never both or neither.
        EXPECT_NE(bool(result.image), !result.error.empty()) << "byte " << at;
        EXPECT_EQ(result.error.find('\n'), std::string::npos);
    }

    // A signature followed by noise.
    std::vector<uint8_t> noise(good.begin(), good.begin() + 8);
    for (int i = 0; i < 200; ++i)
        noise.push_back(uint8_t(random()));
    // Noise after a valid signature must not decode.
    EXPECT_FALSE(decodePng(noise).image);
}
