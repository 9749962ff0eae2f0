// A full frame of the canvas as the user sees it: a 16 × 16 sprite zoomed over its
// checkerboard, drawn by the software renderer, against a memset of the same
// framebuffer in the same run.
#include "platform/ui/ImageView.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>

namespace {

using namespace platform;

struct Scene {
    WindowRef window;
    std::shared_ptr<ScrollViewDelegate> zoom;
};

struct Zoom : ScrollViewDelegate {
    std::shared_ptr<View> view;
    std::shared_ptr<View> viewForZooming(ScrollView&) override { return view; }
};

ImageRef pixels(int side, bool checker) {
    std::vector<uint8_t> bytes;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            if (checker) {
                const uint8_t v = (x + y) % 2 ? 0xD1 : 0xE5;
                bytes.insert(bytes.end(), {v, v, v, 255});
            } else {
                // A drawn sprite: an opaque diagonal band, the rest transparent.
                const bool ink = (x + y) % 5 < 2;
                bytes.insert(bytes.end(),
                             {0x40, 0x80, uint8_t(ink ? 0xF0 : 0), uint8_t(ink ? 255 : 0)});
            }
        }
    return Image::make(side, side, bytes);
}

// Points of the window and the device scale that give the framebuffer's pixels.
Scene makeScene(double width, double height) {
    Scene scene;
    scene.window = Window::make({0, 0, width, height});
    scene.window->setBackgroundColor(DynamicColor::systemBackground());
    auto scroll = std::make_shared<ScrollView>(Rect{0, 0, width, height});
    auto checker = ImageView::make();
    checker->setImage(pixels(32, true));
    checker->layer()->magnificationFilter = LayerFilter::nearest;
    auto sprite = ImageView::make();
    sprite->setImage(pixels(16, false));
    sprite->layer()->magnificationFilter = LayerFilter::nearest;
    scene.window->addSubview(scroll);
    scroll->addSubview(checker);
    checker->setTranslatesAutoresizingMaskIntoConstraints(false);
    checker->addSubview(sprite);
    sprite->pinEdges(checker);
    auto zoom = std::make_shared<Zoom>();
    zoom->view = checker;
    scene.zoom = zoom;
    scroll->setDelegate(zoom);
    scroll->setMaximumZoomScale(64);
    // The sprite fills the shorter side, centred like the canvas centres it.
    const double side = std::min(width, height);
    scroll->setZoomScale(side / 32);
    scroll->setContentOffset({-(width - side) / 2, -(height - side) / 2});
    return scene;
}

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Reports the frame's time, the memset baseline of the same framebuffer measured in
// this run, and their ratio (the target is at most 3). The benchmark's own time
// covers both.
void frameBench(benchmark::State& state, double width, double height, double scale) {
    Scene scene = makeScene(width, height);
    Framebuffer fb;
    Renderer::render(*scene.window, scale, fb);
    // Frame and memset of the same memory alternate, so both see the same caches and
    // the same load on a shared machine.
    Clock::duration frameTime{}, memsetTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::memset(fb.data(), 0x7F, size_t(fb.byteCount()));
        benchmark::DoNotOptimize(fb.data());
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        Renderer::render(*scene.window, scale, fb);
        benchmark::DoNotOptimize(fb.data());
        benchmark::ClobberMemory();
        frameTime += Clock::now() - t1;
        memsetTime += t1 - t0;
    }
    const double frame = seconds(frameTime) / double(state.iterations()) * 1e6;
    const double baseline = seconds(memsetTime) / double(state.iterations()) * 1e6;
    state.SetBytesProcessed(int64_t(state.iterations()) * fb.byteCount());
    state.counters["frame_us"] = frame;
    state.counters["memset_us"] = baseline;
    state.counters["ratio"] = frame / baseline;
}

void memsetBench(benchmark::State& state, int width, int height) {
    Framebuffer fb(width, height);
    for (auto _ : state) {
        std::memset(fb.data(), 0x7F, size_t(fb.byteCount()));
        benchmark::DoNotOptimize(fb.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * fb.byteCount());
}

// 780 × 640 device pixels: a 390 × 320 point extension at scale 2.
void BM_Frame780x640_Memset(benchmark::State& s) {
    memsetBench(s, 780, 640);
}
void BM_Frame780x640_Render(benchmark::State& s) {
    frameBench(s, 390, 320, 2);
}
// A 1024 × 1024 device-pixel screen: 512 points at scale 2.
void BM_Frame1024x1024_Memset(benchmark::State& s) {
    memsetBench(s, 1024, 1024);
}
void BM_Frame1024x1024_Render(benchmark::State& s) {
    frameBench(s, 512, 512, 2);
}

BENCHMARK(BM_Frame780x640_Memset);
BENCHMARK(BM_Frame780x640_Render);
BENCHMARK(BM_Frame1024x1024_Memset);
BENCHMARK(BM_Frame1024x1024_Render);

} // namespace
