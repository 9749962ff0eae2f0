/*
 * Encodes a BGRA picture to JPEG in memory with libjpeg, optionally progressive, grey or carrying
 * an EXIF block, and returns the bytes; errors go to libjpeg's standard handler, with no jump back
 * here.
 */
#pragma once

#include "platform/graphics/Image.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

// JPEG files written with libjpeg-turbo's encoder, for the photo tests and benches.
namespace platform::test {

struct JpegOptions {
    // Given without the Exif header, which jpegFile adds.
    std::vector<uint8_t> exif = {}; // a TIFF block, or none
    bool progressive = false;
    bool gray = false;
    int quality = 95;
};

inline std::vector<uint8_t> jpegFile(const Image& image, JpegOptions o = {}) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRA;
    jpeg_set_defaults(&info);
    // Grey is set after the defaults, which would otherwise reset the colour space.
    if (o.gray) jpeg_set_colorspace(&info, JCS_GRAYSCALE);
    jpeg_set_quality(&info, o.quality, TRUE);
    if (o.progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // The APP1 marker goes after start_compress and before the first scanline, where libjpeg
    // accepts extra markers.
    if (!o.exif.empty()) {
        std::vector<uint8_t> app1{'E', 'x', 'i', 'f', 0, 0};
        app1.insert(app1.end(), o.exif.begin(), o.exif.end());
        jpeg_write_marker(&info, JPEG_APP0 + 1, app1.data(), unsigned(app1.size()));
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(image.pixel(0, info.next_scanline));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    // jpeg_mem_dest allocated the buffer, so it is freed once copied.
    std::free(buffer);
    return bytes;
}

} // namespace platform::test
