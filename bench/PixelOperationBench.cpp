// Brush strokes, shading and a flood fill, per changed pixel, against the least
// any recording pixel write must do: write the pixel and append its point and old
// colour to a vector. The large-bitmap cases sit just under and just over the
// area where the record's index changes form, and should cost the same per pixel.
#include "BenchSupport.h"
#include "kit/canvas/CanvasView.h"
#include "kit/document/DocumentController.h"

#include <cmath>
#include <vector>

using namespace dotloom;

namespace {

struct Workload {
    std::shared_ptr<CanvasView> canvas = CanvasView::make();
    DocumentController& doc;
    std::vector<PixelMap::Entry> changed; // what one run changes, in order
    std::vector<PixelMap::Entry> baselineRecord;

    Workload(int64_t width, int64_t height) : doc(*canvas->documentController) {
        doc.setContext(platform::BitmapContext::make(width, height));
    }

    // Learns which pixels `operation` changes, then puts them back.
    template <class Operation> void learn(Operation operation) {
        operation();
        changed = doc.currentOperationPixelPoints.entries();
        restore();
        baselineRecord.reserve(changed.size());
    }
    void restore() {
        for (const auto& [p, before] : changed)
            doc.contextDataManager()->setColorComponents(before, p);
        doc.currentOperationPixelPoints.clear();
        baselineRecord.clear();
    }
    void baseline(const ColorComponents& colour) {
        const ContextDataManager& pixels = *doc.contextDataManager();
        for (const auto& entry : changed) {
            baselineRecord.push_back({entry.point, pixels.colorComponents(entry.point)});
            pixels.setColorComponents(colour, entry.point);
        }
        benchmark::DoNotOptimize(baselineRecord.data());
    }
};

// Dab anchors of a wavy stroke across the bitmap, one sample a pixel, each dab
// centred on its sample as the canvas does.
std::vector<PixelPoint> strokeAnchors(int64_t across, int64_t down, int64_t width) {
    std::vector<PixelPoint> anchors;
    for (int64_t x = 0; x < across; ++x) {
        const double y = down / 2.0 + down / 4.0 * std::sin(double(x) * 6.283 / double(across));
        anchors.push_back({x - (width - 1) / 2, int64_t(y) - (width - 1) / 2});
    }
    return anchors;
}

void Stroke(benchmark::State& state) {
    const int64_t side = state.range(0), width = state.range(1);
    const bool symmetry = state.range(2) != 0;
    Workload work(side, side);
    work.doc.verticalSymmetry = work.doc.horizontalSymmetry = symmetry;
    const ColorComponents colour = makeColor(200, 30, 40);
    const std::vector<PixelPoint> anchors = strokeAnchors(side, side, width);
    auto stroke = [&] {
        for (PixelPoint at : anchors)
            work.doc.brushPaint(colour, at, {width, width});
    };
    work.learn(stroke);
    bench::versusBaseline(
        state, double(work.changed.size()), [&] { work.restore(); }, stroke,
        [&] { work.baseline(colour); });
    state.counters["changed"] = double(work.changed.size());
}

void Fill(benchmark::State& state) {
    Workload work(512, 512);
    const ColorComponents colour = makeColor(200, 30, 40);
    work.doc.toolColorComponents = colour;
    auto fill = [&] { work.doc.fill({256, 256}); };
    work.learn(fill);
    bench::versusBaseline(
        state, double(work.changed.size()), [&] { work.restore(); }, fill,
        [&] { work.baseline(colour); });
    state.counters["changed"] = double(work.changed.size());
}

// A width-16 stroke or highlight across a 4096-wide bitmap `height` rows tall.
void LargeBitmap(benchmark::State& state) {
    const int64_t across = 4096, down = state.range(0), width = 16;
    const bool shading = state.range(1) != 0;
    Workload work(across, down);
    const ColorComponents colour = makeColor(200, 30, 40);
    // Shading derives from the picture's colours: start from an opaque one.
    for (int64_t x = 0; x < across; ++x)
        for (int64_t y = 0; y < down; ++y)
            work.doc.contextDataManager()->setColorComponents(makeColor(90, 120, 60), {x, y});
    const std::vector<PixelPoint> anchors = strokeAnchors(across, down, width);
    auto operation = [&] {
        for (PixelPoint at : anchors)
            if (shading)
                work.doc.highlight(at, {width, width});
            else
                work.doc.brushPaint(colour, at, {width, width});
    };
    work.learn(operation);
    bench::versusBaseline(
        state, double(work.changed.size()), [&] { work.restore(); }, operation,
        [&] { work.baseline(colour); });
    state.counters["changed"] = double(work.changed.size());
}

} // namespace

BENCHMARK(LargeBitmap)
    ->ArgNames({"height", "shade"})
    ->ArgsProduct({{1024, 1025}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Stroke)
    ->ArgNames({"side", "width", "symmetry"})
    ->ArgsProduct({{16, 512}, {1, 4, 16}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Fill)->UseManualTime()->Unit(benchmark::kMicrosecond);
