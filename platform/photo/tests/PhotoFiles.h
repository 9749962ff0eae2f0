#pragma once

#include "platform/animation/Crc32.h"
#include "platform/animation/tests/AnimationFixtures.h"
#include "platform/graphics/Png.h"
#include "platform/photo/tests/JpegFile.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdlib>
#include <string>
#include <vector>

// Photo files for tests, written by the libraries the readers use (their encoders),
// from pictures drawn with AnimationFixtures' key: 'r' 'g' 'b' 'k' 'w', '.' clear.
namespace platform::test {

// Each pixel as a square of `side` pixels: lossy files keep the middle of each square.
inline ImageRef enlarged(const ImageRef& image, int64_t side) {
    std::vector<uint8_t> out;
    for (int64_t y = 0; y < image->height() * side; ++y)
        for (int64_t x = 0; x < image->width() * side; ++x) {
            const uint8_t* p = image->pixel(x / side, y / side);
            out.insert(out.end(), p, p + 4);
        }
    return Image::make(image->width() * side, image->height() * side, std::move(out));
}

// The picture back in the key, reading the middle of each `side` square and
// allowing `tolerance` per channel; '?' for a colour of no key.
inline std::vector<std::string> keyRows(const Image& image, int64_t side = 1, int tolerance = 0) {
    const ImageRef key = picture({"rgbkw."});
    const std::string names = "rgbkw.";
    std::vector<std::string> rows;
    for (int64_t y = side / 2; y < image.height(); y += side) {
        std::string row;
        for (int64_t x = side / 2; x < image.width(); x += side) {
            char name = '?';
            for (size_t k = 0; k < names.size(); ++k) {
                bool close = true;
                for (int c = 0; c < 4; ++c)
                    close = close && std::abs(image.pixel(x, y)[c] -
                                              key->pixel(int64_t(k), 0)[c]) <= tolerance;
                if (close) name = names[k];
            }
            row += name;
        }
        rows.push_back(row);
    }
    return rows;
}

// An EXIF block (TIFF, little- or big-endian) holding just an orientation.
inline std::vector<uint8_t> exifBlock(int orientation, bool bigEndian = false) {
    std::vector<uint8_t> tiff = bigEndian
                                    ? std::vector<uint8_t>{'M',  'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01,
                                                           0x12, 0,   3, 0,  0, 0, 1, 0, 0, 0, 0}
                                    : std::vector<uint8_t>{'I',  'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12,
                                                           0x01, 3,   0,  1, 0, 0, 0, 0, 0, 0, 0};
    tiff[bigEndian ? 19 : 18] = uint8_t(orientation);
    tiff.insert(tiff.end(), {0, 0, 0, 0}); // no next directory
    return tiff;
}

inline std::vector<uint8_t> webpBytes(const WebPData& data) {
    return {data.bytes, data.bytes + data.size};
}

// Lossless unless `quality` is given; with an EXIF chunk when `orientation` is.
inline std::vector<uint8_t> webpFile(const Image& image, int orientation = 0, int quality = -1) {
    uint8_t* encoded = nullptr;
    const int w = int(image.width()), h = int(image.height()), stride = int(image.bytesPerRow());
    const size_t size =
        quality < 0 ? WebPEncodeLosslessBGRA(image.bytes().data(), w, h, stride, &encoded)
                    : WebPEncodeBGRA(image.bytes().data(), w, h, stride, float(quality), &encoded);
    std::vector<uint8_t> bytes(encoded, encoded + size);
    WebPFree(encoded);
    if (!orientation) return bytes;
    WebPMux* mux = WebPMuxNew();
    const WebPData still{bytes.data(), bytes.size()};
    WebPMuxSetImage(mux, &still, 1);
    const auto tiff = exifBlock(orientation);
    const WebPData exif{tiff.data(), tiff.size()};
    WebPMuxSetChunk(mux, "EXIF", &exif, 1);
    WebPData assembled;
    WebPMuxAssemble(mux, &assembled);
    WebPMuxDelete(mux);
    std::vector<uint8_t> withExif = webpBytes(assembled);
    WebPDataClear(&assembled);
    return withExif;
}

inline std::vector<uint8_t> animatedWebpFile(const std::vector<ImageRef>& frames) {
    WebPAnimEncoderOptions options;
    WebPAnimEncoderOptionsInit(&options);
    const int w = int(frames[0]->width()), h = int(frames[0]->height());
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(w, h, &options);
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = 1;
    int timestamp = 0;
    for (const ImageRef& frame : frames) {
        WebPPicture picture;
        WebPPictureInit(&picture);
        picture.use_argb = 1, picture.width = w, picture.height = h;
        WebPPictureImportBGRA(&picture, frame->bytes().data(), int(frame->bytesPerRow()));
        WebPAnimEncoderAdd(encoder, &picture, timestamp, &config);
        WebPPictureFree(&picture);
        timestamp += 100;
    }
    WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr);
    WebPData data;
    WebPDataInit(&data);
    WebPAnimEncoderAssemble(encoder, &data);
    WebPAnimEncoderDelete(encoder);
    std::vector<uint8_t> bytes = webpBytes(data);
    WebPDataClear(&data);
    return bytes;
}

// A PNG with an eXIf chunk right after its header.
inline std::vector<uint8_t> pngFile(const Image& image, int orientation = 0) {
    std::vector<uint8_t> png = *encodePng(image);
    if (!orientation) return png;
    const auto tiff = exifBlock(orientation);
    std::vector<uint8_t> chunk{0, 0, 0, uint8_t(tiff.size()), 'e', 'X', 'I', 'f'};
    chunk.insert(chunk.end(), tiff.begin(), tiff.end());
    const uint32_t crc = crc32(std::span(chunk).subspan(4));
    chunk.insert(chunk.end(),
                 {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)});
    png.insert(png.begin() + 33, chunk.begin(), chunk.end()); // signature 8 + IHDR 25
    return png;
}

} // namespace platform::test
