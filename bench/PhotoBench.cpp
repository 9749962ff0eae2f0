// A 12-megapixel JPEG made into a 64 x 64 sprite of 16 colours (read, downscale,
// choose the palette, map), against reading the JPEG alone.
#include "BenchSupport.h"
#include "RenderedPhotos.h"
#include "kit/photo/PhotoDownscale.h"
#include "kit/photo/PhotoPixelator.h"
#include "platform/photo/Photo.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace {

std::vector<uint8_t> jpegOf(const platform::Image& image) {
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
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(image.pixel(0, info.next_scanline));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

void PhotoToSprite12Megapixels(benchmark::State& state) {
    static const std::vector<uint8_t> jpeg = jpegOf(*bench::render(4000, 3000, bench::portrait));
    dotloom::PixelateOptions options;
    options.colors = 16;
    bench::versusBaseline(
        state, 4000.0 * 3000.0, [] {},
        [&] {
            const auto photo = platform::decodePhoto(jpeg);
            const auto small = dotloom::downscalePhoto(dotloom::PhotoPixels::of(*photo.image),
                                                       {64, 64}, dotloom::PhotoFit::cover);
            benchmark::DoNotOptimize(dotloom::pixelatePhoto(small, options).image);
        },
        [&] { benchmark::DoNotOptimize(platform::decodePhoto(jpeg).image); });
    state.counters["jpeg_bytes"] = double(jpeg.size());
}

} // namespace

BENCHMARK(PhotoToSprite12Megapixels)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
