// The Studio's hot paths on a 256 × 256 sprite in a 1000 × 700 point canvas area at
// device scale 2 (the editor's canvas on a 1280 × 800 page), input to frame: the
// input goes through StudioHost into the canvas, then the damage tracker redraws
// what changed. The baseline, measured in the same run, is a plain copy of the
// framebuffer (what handing a frame to a browser canvas costs at least). A pen
// batch should cost at most about four copies; a fill of the whole sprite must fit
// one 16.7 ms frame (`op_ns/unit` is the time per frame). The Studio's fill covers
// the whole region, all 65,536 pixels. Stepping frames with onion skin on must fit
// the 8 ms budget of an input-to-display frame.
#include "BenchSupport.h"

#include "hosts/studio/StudioHost.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/DamageTracker.h"
#include "platform/ui/Renderer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace platform;

constexpr double scale = 2;
constexpr double pi = 3.14159265358979323846;

struct StudioScene {
    std::shared_ptr<RunLoop> loop = std::make_shared<RunLoop>(std::make_shared<ManualClock>());
    std::unique_ptr<dotloom::StudioHost> host;
    DamageTracker tracker;
    Framebuffer frame;
    std::vector<uint8_t> copy;
    double angle = 0;
    int64_t pointer = 1;

    StudioScene() {
        RunLoop::setMain(loop);
        dotloom::StudioHost::Options options;
        options.canvasSize = {1000, 700};
        options.screenScale = scale;
        options.spriteSize = {256, 256};
        host = std::make_unique<dotloom::StudioHost>(options);
        host->start();
        loop->advance(0.2);
        drawFrame();
        copy.resize(size_t(frame.byteCount()));
    }
    ~StudioScene() {
        host.reset();
        RunLoop::setMain(nullptr);
    }

    void send(int64_t id, InputPhase phase, Point at, std::vector<InputSample> earlier = {}) {
        host->sendInput({id, TouchKind::stylus, phase, at, std::nullopt, 0, std::move(earlier)});
    }

    Point onCircle(double a) const {
        return host->windowPointOfPixel(int64_t(128 + 100 * std::cos(a)),
                                        int64_t(128 + 100 * std::sin(a)));
    }

    void drawFrame() {
        Renderer::render(*host->window(), scale, frame, tracker.update(*host->window(), scale));
        benchmark::DoNotOptimize(frame.data());
    }

    void copyFrame() {
        std::memcpy(copy.data(), frame.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
};

void BM_StudioPenBatch256_vs_Copy(benchmark::State& state) {
    StudioScene scene;
    scene.send(1, InputPhase::began, scene.onCircle(0));
    bench::versusBaseline(
        state, 1, [] {},
        [&] {
            // One frame's input: 16 coalesced samples round the circle.
            std::vector<InputSample> samples;
            for (int i = 0; i < 15; ++i)
                samples.push_back({scene.onCircle(scene.angle += pi / 200), std::nullopt, 0});
            scene.send(1, InputPhase::moved, scene.onCircle(scene.angle += pi / 200), samples);
            scene.drawFrame();
        },
        [&] { scene.copyFrame(); });
    scene.send(1, InputPhase::ended, scene.onCircle(scene.angle));
}

void BM_StudioFillWholeSprite256_vs_Copy(benchmark::State& state) {
    StudioScene scene;
    scene.host->setTool(dotloom::StudioTool::fill);
    bool red = false;
    const Point middle = scene.host->windowPointOfPixel(128, 128);
    bench::versusBaseline(
        state, 1, [&] { scene.host->setColor((red = !red) ? "F00" : "00F"); },
        [&] {
            const int64_t id = ++scene.pointer;
            scene.send(id, InputPhase::began, middle);
            scene.send(id, InputPhase::ended, middle);
            scene.drawFrame();
        },
        [&] { scene.copyFrame(); });
}

// Stepping to the next of four 256 × 256 frames with both onion skins shown, input
// to frame: the step (one undo step, one timelapse picture), the new onion-skin
// picture and the redraw of the whole sprite. The frames show a large disc moving
// right, so the neighbours overlap the current frame the way animation frames do.
void BM_StudioNextFrameOnionSkin256_vs_Copy(benchmark::State& state) {
    StudioScene scene;
    platform::Animation discs;
    for (int f = 0; f < 4; ++f) {
        std::vector<uint8_t> bgra(256 * 256 * 4, 0);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const int dx = x - 100 - 12 * f, dy = y - 128;
                if (dx * dx + dy * dy > 90 * 90) continue;
                uint8_t* p = &bgra[size_t(y * 256 + x) * 4];
                p[0] = uint8_t(40 * f), p[1] = uint8_t(x), p[2] = uint8_t(y), p[3] = 255;
            }
        discs.frames.push_back({platform::Image::make(256, 256, std::move(bgra)), 100});
    }
    scene.host->openAnimation(discs);
    scene.host->setOnionSkin(true, true);
    scene.drawFrame();
    bench::versusBaseline(
        state, 1, [] {},
        [&] {
            scene.host->nextFrame();
            scene.drawFrame();
        },
        [&] { scene.copyFrame(); });
}

BENCHMARK(BM_StudioPenBatch256_vs_Copy)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StudioFillWholeSprite256_vs_Copy)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StudioNextFrameOnionSkin256_vs_Copy)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
