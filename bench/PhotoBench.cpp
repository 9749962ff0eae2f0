// A 12-megapixel JPEG made into a 64 x 64 sprite of 16 colours (read, downscale,
// choose the palette, map), against reading the JPEG alone.
#include "BenchSupport.h"
#include "RenderedPhotos.h"
#include "kit/photo/PhotoDownscale.h"
#include "kit/photo/PhotoPixelator.h"
#include "platform/photo/Photo.h"
#include "platform/photo/tests/JpegFile.h"

namespace {

void PhotoToSprite12Megapixels(benchmark::State& state) {
    // Built once per process, outside the timed loop, and reused by every run of this function;
    // the unit count below makes each figure per source pixel (12 million).
    static const std::vector<uint8_t> jpeg =
        platform::test::jpegFile(*bench::render(4000, 3000, bench::portrait), {.quality = 90});
    dotloom::PixelateOptions options;
    options.colors = 16;
    bench::versusBaseline(
        state, 4000.0 * 3000.0, [] {},
        [&] {
            // Both sides decode the same bytes, so the time above the baseline is the downscale to
            // 64 × 64 and the 16-colour palette choice and mapping.
            const auto photo = platform::decodePhoto(jpeg);
            const auto small = dotloom::downscalePhoto(dotloom::PhotoPixels::of(*photo.image),
                                                       {64, 64}, dotloom::PhotoFit::cover);
            benchmark::DoNotOptimize(dotloom::pixelatePhoto(small, options).image);
        },
        [&] { benchmark::DoNotOptimize(platform::decodePhoto(jpeg).image); });
    // Size of the quality-90 file that both sides decode.
    state.counters["jpeg_bytes"] = double(jpeg.size());
}

} // namespace

BENCHMARK(PhotoToSprite12Megapixels)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
