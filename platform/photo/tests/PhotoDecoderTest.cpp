/*
 * Tests the photo decoder on each format, every EXIF orientation, strict EXIF parsing and its
 * refusals, comparing decoded pictures as rows of keys and failures by their exact text.
 */
#include "PhotoFiles.h"
#include "platform/gif/Gif.h"
#include "platform/photo/ExifOrientation.h"
#include "platform/photo/Photo.h"

#include <functional>

using namespace platform;
using namespace platform::test;

namespace {

// One key per pixel, one string per row; no two pixels share a key, so any turn or mirror shows.
const std::vector<std::string> arrow{"rgb", "kw."};

std::vector<std::string> decodedRows(const std::vector<uint8_t>& file, int64_t side = 1,
                                     int tolerance = 0) {
    const PhotoDecodeResult decoded = decodePhoto(file);
    // A failure becomes a one-row result holding the reason, so the comparison prints it.
    if (!decoded.image) return {"error: " + decoded.error};
    return keyRows(*decoded.image, side, tolerance);
}

std::string errorOf(const std::vector<uint8_t>& file) {
    const PhotoDecodeResult decoded = decodePhoto(file);
    return decoded.image ? "decoded" : decoded.error;
}

} // namespace

TEST(PhotoDecoder, ReadsEachFormat) {
    const ImageRef image = picture(arrow), opaque = picture({"rgb", "kwk"});
    const ImageRef big = enlarged(opaque, 16);
    // Two frames, so a decoder that returned anything but the first would not give the arrow.
    const AnimationEncodeResult gif = encodeGif({{{image, 100}, {picture({"kkk", "kkk"}), 100}}});
    struct Case {
        std::string name;
        std::vector<uint8_t> file;
        std::vector<std::string> rows;
        int64_t side = 1;
        int tolerance = 0;
    };
    // Lossy formats get the opaque picture enlarged 16 times, compared with side 16 and a
    // tolerance; lossless formats must match exactly.
    const Case cases[] = {
        {"PNG", pngFile(*image), arrow},
        {"WebP lossless", webpFile(*image), arrow},
        {"WebP lossy", webpFile(*big, 0, 90), {"rgb", "kwk"}, 16, 40},
        {"WebP animation, first frame", animatedWebpFile({image, picture({"kkk", "kkk"})}), arrow},
        {"GIF, first frame", gif.bytes, arrow},
        {"JPEG", jpegFile(*big), {"rgb", "kwk"}, 16, 24},
        {"JPEG, progressive", jpegFile(*big, {.progressive = true}), {"rgb", "kwk"}, 16, 24},
        {"JPEG, grey", jpegFile(*enlarged(picture({"kw"}), 16), {.gray = true}), {"kw"}, 16, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodedRows(c.file, c.side, c.tolerance), c.rows) << c.name;
}

// Every orientation, in a PNG's eXIf chunk; then JPEG and WebP carry it too.
TEST(PhotoDecoder, TurnsPhotosUprightByTheirExifOrientation) {
    const ImageRef stored = picture(arrow);
    // Indexed by orientation minus 1; orientations 5 to 8 turn the 3 x 2 picture into three rows
    // of two.
    const std::vector<std::vector<std::string>> upright{
        {"rgb", "kw."},     {"bgr", ".wk"},     {".wk", "bgr"},     {"kw.", "rgb"},
        {"rk", "gw", "b."}, {"kr", "wg", ".b"}, {".b", "wg", "kr"}, {"b.", "gw", "rk"},
    };
    for (int orientation = 1; orientation <= 8; ++orientation)
        EXPECT_EQ(decodedRows(pngFile(*stored, orientation)), upright[size_t(orientation - 1)])
            << "orientation " << orientation;
    const ImageRef big = enlarged(picture({"rgb", "kwk"}), 16);
    // The JPEG picture is opaque, so the key that PNG shows as '.' comes out as k here.
    EXPECT_EQ(decodedRows(jpegFile(*big, {.exif = exifBlock(6, true)}), 16, 24),
              (std::vector<std::string>{"kr", "wg", "kb"}));
    EXPECT_EQ(decodedRows(jpegFile(*big, {.exif = exifBlock(3)}), 16, 24),
              (std::vector<std::string>{"kwk", "bgr"}));
    EXPECT_EQ(decodedRows(webpFile(*stored, 8)), upright[7]);
}

TEST(PhotoDecoder, ExifOrientationIsReadStrictly) {
    EXPECT_EQ(exifOrientation(exifBlock(6)), 6);
    EXPECT_EQ(exifOrientation(exifBlock(6, true)), 6);
    std::vector<uint8_t> prefixed{'E', 'x', 'i', 'f', 0, 0};
    const auto block = exifBlock(5);
    prefixed.insert(prefixed.end(), block.begin(), block.end());
    EXPECT_EQ(exifOrientation(prefixed), 5);
    // Each case changes a fresh block, so only one thing is broken at a time.
    const auto broken = [](const std::function<void(std::vector<uint8_t>&)>& change) {
        std::vector<uint8_t> b = exifBlock(6);
        change(b);
        return exifOrientation(b);
    };
    EXPECT_EQ(broken([](auto& b) { b[18] = 9; }), 1);    // no such orientation
    EXPECT_EQ(broken([](auto& b) { b[12] = 4; }), 1);    // a LONG, not a SHORT
    EXPECT_EQ(broken([](auto& b) { b[4] = 200; }), 1);   // directory past the end
    // The value is read as two bytes at 18, so 19 bytes stop the read and give 1.
    EXPECT_EQ(broken([](auto& b) { b.resize(19); }), 1); // cut inside the value
    EXPECT_EQ(broken([](auto& b) { b[0] = 'X'; }), 1);
    EXPECT_EQ(exifOrientation({}), 1);
}

TEST(PhotoDecoder, RefusesWhatItCannotReadWithAReason) {
    const ImageRef big = enlarged(picture({"rgb", "kwk"}), 16);
    std::vector<uint8_t> jpeg = jpegFile(*big);
    std::vector<uint8_t> cutJpeg(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2));
    std::vector<uint8_t> hugeJpeg = jpeg;
    // After the FF C0 marker come a 2-byte length and the precision, so the height sits at i + 5
    // and the width at i + 7; 0x4E20 is 20000 for both.
    for (size_t i = 2; i + 8 < hugeJpeg.size(); ++i)
        if (hugeJpeg[i] == 0xFF && hugeJpeg[i + 1] == 0xC0) { // start of frame: height, width
            hugeJpeg[i + 5] = 0x4E, hugeJpeg[i + 6] = 0x20, hugeJpeg[i + 7] = 0x4E,
                         hugeJpeg[i + 8] = 0x20;
            break;
        }
    std::vector<uint8_t> webp = webpFile(*big);
    // Twenty bytes is too short for the header, so the feature read reports missing data.
    std::vector<uint8_t> cutWebp(webp.begin(), webp.begin() + 20);
    std::vector<uint8_t> garbledWebp = webp;
    // The first 40 bytes stay intact, keeping the header readable.
    for (size_t i = 40; i < garbledWebp.size(); ++i)
        garbledWebp[i] ^= 0x5A;
    const std::vector<uint8_t> png = pngFile(*big);
    std::vector<uint8_t> gif = encodeGif({{{big, 100}}}).bytes;
    // The screen width is little-endian at bytes 6 and 7: 0xFF, 0x7F gives 32767; the height stays
    // 32, two rows enlarged 16 times.
    gif[6] = 0xFF, gif[7] = 0x7F; // a screen 32767 wide
    // This pins the limits' values: 16384 on a side and 67108864 in all.
    const std::string limit = " pixels (limit 16384 on a side, 67108864 pixels)";
    struct Case {
        std::vector<uint8_t> file;
        std::string error;
    };
    // The eight-byte JPEG is a start marker, an empty APP0 and an end marker, so libjpeg finds no
    // image.
    const std::vector<Case> cases{
        {{}, "not a PNG, JPEG, WebP or GIF picture"},
        {{'h', 'e', 'l', 'l', 'o'}, "not a PNG, JPEG, WebP or GIF picture"},
        {{0, 0, 0, 0x18, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c'},
         "HEIC pictures are not read: use PNG, JPEG, WebP or GIF"},
        {{'B', 'M', 0, 0}, "BMP pictures are not read: use PNG, JPEG, WebP or GIF"},
        {cutJpeg, "truncated JPEG file"},
        {{0xFF, 0xD8, 0xFF, 0xE0, 0, 2, 0xFF, 0xD9},
         "corrupt JPEG: JPEG datastream contains no image"},
        {hugeJpeg, "JPEG too large: 20000x20000" + limit},
        {cutWebp, "truncated WebP file"},
        {garbledWebp, "corrupt WebP data"},
        {gif, "GIF too large or empty: 32767x32"},
        {std::vector<uint8_t>(png.begin(), png.begin() + 40), "truncated PNG file"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.file), c.error);
}
