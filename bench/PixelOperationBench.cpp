// Brush strokes and a flood fill, per changed pixel, against the least any
// recording pixel write must do: write the pixel and append its point and old
// colour to a vector.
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

    explicit Workload(int64_t side) : doc(*canvas->documentController) {
        doc.setContext(platform::BitmapContext::make(side, side));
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
std::vector<PixelPoint> strokeAnchors(int64_t side, int64_t width) {
    std::vector<PixelPoint> anchors;
    for (int64_t x = 0; x < side; ++x) {
        const double y = side / 2.0 + side / 4.0 * std::sin(double(x) * 6.283 / double(side));
        anchors.push_back({x - (width - 1) / 2, int64_t(y) - (width - 1) / 2});
    }
    return anchors;
}

void Stroke(benchmark::State& state) {
    const int64_t side = state.range(0), width = state.range(1);
    const bool symmetry = state.range(2) != 0;
    Workload work(side);
    work.doc.verticalSymmetry = work.doc.horizontalSymmetry = symmetry;
    const ColorComponents colour = makeColor(200, 30, 40);
    const std::vector<PixelPoint> anchors = strokeAnchors(side, width);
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
    Workload work(512);
    const ColorComponents colour = makeColor(200, 30, 40);
    work.doc.toolColorComponents = colour;
    auto fill = [&] { work.doc.fill({256, 256}); };
    work.learn(fill);
    bench::versusBaseline(
        state, double(work.changed.size()), [&] { work.restore(); }, fill,
        [&] { work.baseline(colour); });
    state.counters["changed"] = double(work.changed.size());
}

} // namespace

BENCHMARK(Stroke)
    ->ArgNames({"side", "width", "symmetry"})
    ->ArgsProduct({{16, 512}, {1, 4, 16}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Fill)->UseManualTime()->Unit(benchmark::kMicrosecond);
