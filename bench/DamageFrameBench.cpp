// A frame of the canvas after a pen set one sprite pixel and the hover square moved
// along, redrawn through the damage tracker: find what changed, redraw that over the
// previous frame. The baselines, measured in the same run, are a plain copy of the
// 780 × 600 framebuffer (what handing a frame to a browser canvas costs at least) and
// a full render of the same frame. The damage frame should cost at most about four
// copies.
#include "BenchSupport.h"

#include "kit/canvas/CanvasView.h"
#include "kit/document/DocumentController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/ui/DamageTracker.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace platform;

constexpr double scale = 2; // a 390 × 300 point extension: 780 × 600 device pixels

struct PenScene {
    std::shared_ptr<RunLoop> loop = std::make_shared<RunLoop>(std::make_shared<ManualClock>());
    WindowRef window;
    std::shared_ptr<dotloom::CanvasView> canvas;
    DamageTracker tracker;
    Framebuffer frame;
    int64_t next = 0;

    explicit PenScene(int64_t side) {
        RunLoop::setMain(loop);
        window = Window::make({0, 0, 390, 300});
        window->setBackgroundColor(DynamicColor::systemBackground());
        canvas = dotloom::CanvasView::make({0, 0, 390, 300});
        window->addSubview(canvas);
        canvas->documentController->setContext(BitmapContext::make(side, side));
        canvas->setupView();
        loop->advance(0.2);
        drawFrame();
    }
    ~PenScene() { RunLoop::setMain(nullptr); }

    // The pen's next pixel, along the diagonal: set it, refresh the sprite image and
    // put the hover square on it, as a pencil dab does.
    void dab() {
        auto& context = *canvas->documentController->context();
        const int64_t at = next++ % context.width();
        uint8_t* pixel = context.data() + at * context.bytesPerRow() + at * 4;
        const uint8_t bgra[4] = {uint8_t(40 + next), 90, 200, 255};
        std::memcpy(pixel, bgra, 4);
        canvas->documentController->refresh();
        canvas->updateHoverView({at, at});
    }

    void drawFrame() {
        Renderer::render(*window, scale, frame, tracker.update(*window, scale));
        benchmark::DoNotOptimize(frame.data());
    }
};

void copyBaseline(benchmark::State& state, int64_t side) {
    PenScene scene(side);
    std::vector<uint8_t> canvasPixels(size_t(scene.frame.byteCount()));
    bench::versusBaseline(
        state, 1, [&] { scene.dab(); }, [&] { scene.drawFrame(); },
        [&] {
            std::memcpy(canvasPixels.data(), scene.frame.data(), canvasPixels.size());
            benchmark::DoNotOptimize(canvasPixels.data());
            benchmark::ClobberMemory();
        });
}

void renderBaseline(benchmark::State& state, int64_t side) {
    PenScene scene(side);
    Framebuffer full;
    bench::versusBaseline(
        state, 1, [&] { scene.dab(); }, [&] { scene.drawFrame(); },
        [&] {
            Renderer::render(*scene.window, scale, full);
            benchmark::DoNotOptimize(full.data());
        });
}

void BM_DamageFrame780x600_Sprite16_vs_Copy(benchmark::State& s) {
    copyBaseline(s, 16);
}
void BM_DamageFrame780x600_Sprite512_vs_Copy(benchmark::State& s) {
    copyBaseline(s, 512);
}
void BM_DamageFrame780x600_Sprite16_vs_FullRender(benchmark::State& s) {
    renderBaseline(s, 16);
}
void BM_DamageFrame780x600_Sprite512_vs_FullRender(benchmark::State& s) {
    renderBaseline(s, 512);
}

BENCHMARK(BM_DamageFrame780x600_Sprite16_vs_Copy)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DamageFrame780x600_Sprite512_vs_Copy)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DamageFrame780x600_Sprite16_vs_FullRender)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DamageFrame780x600_Sprite512_vs_FullRender)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
