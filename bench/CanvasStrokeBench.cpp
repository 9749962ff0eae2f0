// One frame of drawing on the canvas: a batch of 16 coalesced pencil samples goes
// through the window's touch pipeline into the canvas (16 dabs, one refresh of the
// sprite image), then the whole window is rendered. The baseline is the render
// alone, measured in the same run; the batch should cost at most half a frame more
// (a ratio of 1.5).
#include "BenchSupport.h"

#include "kit/canvas/CanvasView.h"
#include "kit/document/DocumentController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

using namespace platform;

constexpr int samplesPerBatch = 16;
constexpr double pi = 3.14159265358979323846;

struct CanvasScene {
    std::shared_ptr<RunLoop> loop = std::make_shared<RunLoop>(std::make_shared<ManualClock>());
    WindowRef window;
    std::shared_ptr<dotloom::CanvasView> canvas;
    double angle = 0;

    // A sprite of side × side pixels fitted into a 390 × 320 point extension.
    explicit CanvasScene(int64_t side) {
        RunLoop::setMain(loop);
        window = Window::make({0, 0, 390, 320});
        window->setBackgroundColor(DynamicColor::systemBackground());
        canvas = dotloom::CanvasView::make({0, 0, 390, 320});
        window->addSubview(canvas);
        canvas->documentController->setContext(BitmapContext::make(side, side));
        canvas->setupView();
        loop->advance(0.2);
        send(InputPhase::began, pointOnCircle(0), {});
    }
    ~CanvasScene() { RunLoop::setMain(nullptr); }

    // Round and round a circle over most of the sprite, in window points.
    Point pointOnCircle(double a) const {
        const auto& context = *canvas->documentController->context();
        const double s = canvas->spriteZoomScale(), r = 0.4 * double(context.width());
        const double c = 0.5 * double(context.width());
        return canvas->spriteView->convertToWindow(
            {s * (c + r * std::cos(a)), s * (c + r * std::sin(a))});
    }

    void send(InputPhase phase, Point location, std::vector<InputSample> earlier) {
        PointerInput input;
        input.pointerId = 1;
        input.kind = TouchKind::stylus;
        input.phase = phase;
        input.location = location;
        input.coalesced = std::move(earlier);
        window->sendInput(input);
    }

    // The next 16 samples of the stroke, 15 coalesced and the event's own.
    void batch() {
        std::vector<InputSample> earlier;
        for (int i = 1; i < samplesPerBatch; ++i)
            earlier.push_back({pointOnCircle(angle + 0.01 * i), {}, 0});
        angle += 0.01 * samplesPerBatch;
        send(InputPhase::moved, pointOnCircle(angle), std::move(earlier));
    }

    // Lets the next batch paint afresh, in another colour, as a new stroke would.
    void prepare() {
        auto& document = *canvas->documentController;
        document.currentOperationPixelPoints.clear();
        document.toolColorComponents.red = uint8_t(document.toolColorComponents.red + 37);
    }
};

void strokeFrame(benchmark::State& state, int64_t side) {
    CanvasScene scene(side);
    Framebuffer fb;
    Renderer::render(*scene.window, 2, fb);
    bench::versusBaseline(
        state, 1, [&] { scene.prepare(); },
        [&] {
            scene.batch();
            Renderer::render(*scene.window, 2, fb);
            benchmark::DoNotOptimize(fb.data());
        },
        [&] {
            Renderer::render(*scene.window, 2, fb);
            benchmark::DoNotOptimize(fb.data());
        });
}

void BM_CanvasStroke16x16_BatchAndRender_vs_Render(benchmark::State& s) {
    strokeFrame(s, 16);
}
void BM_CanvasStroke512x512_BatchAndRender_vs_Render(benchmark::State& s) {
    strokeFrame(s, 512);
}

BENCHMARK(BM_CanvasStroke16x16_BatchAndRender_vs_Render)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CanvasStroke512x512_BatchAndRender_vs_Render)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
