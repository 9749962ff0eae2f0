// Animated PNG export of a 12-frame sticker (64 × 64 frames enlarged ten times)
// against encoding the same enlarged frames as separate PNGs: the writer should
// add little beyond the encoder's own work.
#include "BenchSupport.h"
#include "platform/animation/Apng.h"

namespace {

platform::Animation twelveFrames() {
    platform::Animation animation;
    for (int f = 0; f < 12; ++f) {
        std::vector<uint8_t> bgra;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool on = (x + f) % 7 < 4 && (y * 3 + f) % 5 != 0;
                bgra.insert(bgra.end(), {uint8_t(x * 4), uint8_t(y * 4), uint8_t(f * 20),
                                         uint8_t(on ? 255 : 0)});
            }
        animation.frames.push_back({platform::Image::make(64, 64, std::move(bgra)), 100});
    }
    return animation;
}

void ApngExportTwelveFrames(benchmark::State& state) {
    const platform::Animation animation = twelveFrames();
    std::vector<platform::ImageRef> enlarged;
    for (const auto& frame : animation.frames)
        enlarged.push_back(platform::enlargedImage(*frame.image, 10));
    size_t apngBytes = 0;
    bench::versusBaseline(
        state, 12.0, [] {}, [&] { apngBytes = platform::encodeApng(animation, 10).bytes.size(); },
        [&] {
            for (const auto& image : enlarged)
                benchmark::DoNotOptimize(platform::encodePng(*image)->size());
        });
    state.counters["apng_bytes"] = double(apngBytes);
}

} // namespace

BENCHMARK(ApngExportTwelveFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
