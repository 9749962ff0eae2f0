// PNG encoding of a sticker (a 16 × 16 sprite enlarged ten times) against zlib's
// deflate of the same bytes, the bulk of any PNG encoder's work.
#include "BenchSupport.h"
#include "kit/canvas/CanvasView.h"
#include "kit/document/DocumentController.h"
#include "platform/graphics/Png.h"

#include <zlib.h>

using namespace dotloom;

namespace {

void PngEncodeSticker(benchmark::State& state) {
    auto canvas = CanvasView::make();
    auto& doc = *canvas->documentController;
    doc.setContext(platform::BitmapContext::make(16, 16));
    // Every third pixel, i = 0, 3, …, 255, at column i % 16 and row i / 16 (i = 18 lands at (2,
    // 1)), each in its own colour.
    for (int64_t i = 0; i < 256; i += 3)
        doc.brushPaint(makeColor(uint8_t(i), uint8_t(255 - i), 80), {i % 16, i / 16}, {1, 1});
    const platform::ImageRef sticker = doc.exportImage(10, std::nullopt);
    // compressBound is zlib's largest deflate output for this input, so compress2 always has room;
    // allocated once, untimed.
    std::vector<uint8_t> deflated(compressBound(uLong(sticker->bytes().size())));
    size_t pngBytes = 0;
    bench::versusBaseline(
        state, double(sticker->bytes().size()), [] {},
        [&] { pngBytes = platform::encodePng(*sticker)->size(); },
        [&] {
            // compress2 takes the buffer's capacity in length and overwrites it with the
            // compressed size, so it is reset every iteration.
            uLongf length = uLongf(deflated.size());
            compress2(deflated.data(), &length, sticker->bytes().data(),
                      uLong(sticker->bytes().size()), Z_DEFAULT_COMPRESSION);
            benchmark::DoNotOptimize(length);
        });
    state.counters["png_bytes"] = double(pngBytes);
}

} // namespace

BENCHMARK(PngEncodeSticker)->UseManualTime()->Unit(benchmark::kMicrosecond);
