// Whole-picture operations on a 1024 × 1024 bitmap against memcpy of its bytes.
#include "BenchSupport.h"
#include "kit/canvas/CanvasView.h"
#include "kit/document/DocumentController.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace dotloom;

namespace {

// A 1024 × 1024 BGRA bitmap is 4,194,304 bytes, the same size as the Memcpy buffers.
constexpr int64_t side = 1024;

// A sprite-like picture: shapes of flat colour on a clear background, a few of them
// translucent.
std::shared_ptr<CanvasView> makeDocument() {
    auto canvas = CanvasView::make();
    auto context = platform::BitmapContext::make(side, side);
    // The fixed seed makes every run and every benchmark draw the same 300 shapes.
    uint32_t state = 7;
    // A 32-bit linear congruential step; the unsigned arithmetic wraps modulo 2^32.
    auto next = [&] { return state = state * 1664525u + 1013904223u; };
    for (int shape = 0; shape < 300; ++shape) {
        const int64_t x0 = next() % side, y0 = next() % side;
        // Widths and heights run from 8 to 127 pixels.
        const int64_t w = 8 + next() % 120, h = 8 + next() % 120;
        const uint32_t colour = next();
        // Shapes 0, 10, ... 290 (30 of the 300) get alpha 64 to 191; the rest are opaque.
        const uint8_t alpha = shape % 10 == 0 ? uint8_t(64 + colour % 128) : 255;
        // Origins are never negative, so only the right and bottom edges need clipping at side.
        for (int64_t y = y0; y < std::min(side, y0 + h); ++y)
            for (int64_t x = x0; x < std::min(side, x0 + w); ++x) {
                uint8_t* p = context->data() + (y * side + x) * 4;
                // The colour's low three bytes become blue, green and red.
                p[0] = uint8_t(colour), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour >> 16);
                p[3] = alpha;
            }
    }
    canvas->documentController->setContext(context);
    return canvas;
}

struct Memcpy {
    // Filled with 1s, while to starts zeroed; both match the bitmap's byte count.
    std::vector<uint8_t> from = std::vector<uint8_t>(side * side * 4, 1);
    std::vector<uint8_t> to = std::vector<uint8_t>(side * side * 4);
    void operator()() {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::DoNotOptimize(to.data());
    }
};

// 1,048,576, the pixel count each benchmark is given.
const double pixels = double(side * side);

void Snapshot(benchmark::State& state) {
    auto canvas = makeDocument();
    auto& context = *canvas->documentController->context();
    Memcpy baseline;
    platform::ImageRef image;
    bench::versusBaseline(
        state, pixels, [&] { image.reset(); }, [&] { image = context.makeImage(); }, baseline);
}

void Flip(benchmark::State& state) {
    auto canvas = makeDocument();
    auto& doc = *canvas->documentController;
    Memcpy baseline;
    // Takes the Arg values 0 and 1 registered below, so the benchmark runs once for each
    // direction.
    const bool vertically = state.range(0) != 0;
    bench::versusBaseline(
        state, pixels, [] {}, [&] { doc.flip(vertically); }, baseline);
}

void Rotate(benchmark::State& state) {
    auto canvas = makeDocument();
    auto& doc = *canvas->documentController;
    Memcpy baseline;
    bench::versusBaseline(
        state, pixels, [] {}, [&] { doc.rotate(DocumentController::RotateDirection::right); },
        baseline);
}

void Move(benchmark::State& state) {
    auto canvas = makeDocument();
    auto& doc = *canvas->documentController;
    // The move is measured after the canvas is given a copy of the current picture.
    canvas->setSpriteCopy(doc.context()->makeImage());
    Memcpy baseline;
    // step moves on by 37 modulo 1024 each iteration, so each move uses a different offset.
    int64_t step = 0;
    bench::versusBaseline(
        state, pixels, [&] { step = (step + 37) % side; },
        [&] {
            // Integer division truncates toward zero: step 37 moves by (37, -18).
            doc.move({double(step), double(-step / 2)});
        },
        baseline);
}

void Export(benchmark::State& state) {
    auto canvas = makeDocument();
    auto& doc = *canvas->documentController;
    Memcpy baseline;
    platform::ImageRef image;
    // Opaque white.
    const auto background = platform::Color::sRGB(1, 1, 1, 1);
    bench::versusBaseline(
        state, pixels, [&] { image.reset(); }, [&] { image = doc.exportImage(1.0, background); },
        baseline);
}

} // namespace

BENCHMARK(Snapshot)->UseManualTime()->Unit(benchmark::kMicrosecond);
// Registered twice, reported as vertically:0 and vertically:1.
BENCHMARK(Flip)
    ->ArgName("vertically")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Rotate)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Move)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Export)->UseManualTime()->Unit(benchmark::kMicrosecond);
