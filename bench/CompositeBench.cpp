// Compositing eight 256 × 256 layers.
//
// A damaged 16 × 16 region, as the editor redraws it after a stroke: compositing the
// region's eight layers and drawing it on the canvas, against drawing that region
// from one layer as a one-layer sprite is drawn today (the Studio's canvas: the
// sprite fit to a 1000 × 700 point area, nearest magnification, device scale 2, over
// its checkerboard). Should be at most 2. The compositor alone, eight layers against
// one, is given too: every layer has pixels there, so it grows with the layers.
//
// The whole frame against eight memcpys of a layer (the least that reading every
// layer costs): at most 3.
#include "BenchLayers.h"
#include "BenchSupport.h"
#include "platform/foundation/RunLoop.h"
#include "platform/layers/LayerCompositor.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int64_t side = 256;
constexpr double deviceScale = 2;
// Over the discs' overlap, so that every layer has pixels there.
const platform::PixelRegion damaged{60, 60, 16, 16};

// The Studio's canvas showing a sprite: a checkerboard and the sprite over it, both
// magnified without smoothing to fit the canvas area.
struct Canvas {
    std::shared_ptr<platform::RunLoop> loop =
        std::make_shared<platform::RunLoop>(std::make_shared<platform::ManualClock>());
    platform::WindowRef window;
    platform::Framebuffer frame;
    double zoom = 700.0 / side;

    explicit Canvas(const platform::ImageRef& sprite) {
        platform::RunLoop::setMain(loop);
        window = platform::Window::make({0, 0, 1000, 700});
        const platform::Rect fit{150, 0, side * zoom, side * zoom};
        std::vector<uint8_t> squares(size_t(side * side * 4));
        for (int64_t i = 0; i < side * side; ++i)
            std::memset(&squares[size_t(i * 4)], (i % side / 8 + i / side / 8) % 2 ? 0xCC : 0xFF,
                        4);
        for (const platform::ImageRef& image :
             {platform::Image::make(side, side, std::move(squares)), sprite}) {
            auto view = platform::ImageView::make(fit);
            view->layer()->magnificationFilter = platform::LayerFilter::nearest;
            view->setImage(image);
            window->addSubview(view);
        }
        platform::Renderer::render(*window, deviceScale, frame);
    }
    ~Canvas() { platform::RunLoop::setMain(nullptr); }

    // Redraws the device pixels that show `region` of the sprite.
    void draw(const platform::PixelRegion& region) {
        auto device = [&](int64_t pixel, double origin) {
            return int(std::floor((origin + pixel * zoom) * deviceScale));
        };
        const platform::PixelBox box{device(region.x, 150), device(region.y, 0),
                                     device(region.x + region.width, 150) + 1,
                                     device(region.y + region.height, 0) + 1};
        platform::Renderer::render(*window, deviceScale, frame, box);
        benchmark::DoNotOptimize(frame.data());
    }
};

struct Scene {
    platform::LayeredAnimation art = bench::layeredArt(side, 8, 1);
    std::vector<platform::LayerPixels> layers = platform::shownLayers(art, 0);
    std::vector<uint8_t> target = std::vector<uint8_t>(size_t(side * side * 4));
};

void CompositeRegion16Of8Layers256_vs_DrawingItFromOneLayer(benchmark::State& state) {
    Scene scene;
    Canvas canvas(scene.art.cel(0, 1));
    bench::versusBaseline(
        state, 1, [] {},
        [&] {
            platform::compositeLayers(scene.layers, damaged, scene.target.data(), side * 4);
            canvas.draw(damaged);
        },
        [&] { canvas.draw(damaged); });
}

void CompositeRegion16Of8Layers256_vs_CompositingOneLayer(benchmark::State& state) {
    Scene scene;
    const std::vector<platform::LayerPixels> one(scene.layers.begin() + 1,
                                                 scene.layers.begin() + 2);
    bench::versusBaseline(
        state, 1, [] {},
        [&] {
            platform::compositeLayers(scene.layers, damaged, scene.target.data(), side * 4);
            benchmark::ClobberMemory();
        },
        [&] {
            platform::compositeLayers(one, damaged, scene.target.data(), side * 4);
            benchmark::ClobberMemory();
        });
}

void CompositeFrameOf8Layers256_vs_8Memcpy(benchmark::State& state) {
    Scene scene;
    bench::versusBaseline(
        state, double(side * side), [] {},
        [&] {
            platform::compositeLayers(scene.layers, {0, 0, side, side}, scene.target.data(),
                                      side * 4);
            benchmark::ClobberMemory();
        },
        [&] {
            for (const platform::LayerPixels& layer : scene.layers)
                std::memcpy(scene.target.data(), layer.data, scene.target.size());
            benchmark::ClobberMemory();
        });
}

} // namespace

BENCHMARK(CompositeRegion16Of8Layers256_vs_DrawingItFromOneLayer)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(CompositeRegion16Of8Layers256_vs_CompositingOneLayer)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(CompositeFrameOf8Layers256_vs_8Memcpy)->UseManualTime()->Unit(benchmark::kMicrosecond);
