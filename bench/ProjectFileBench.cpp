// Writing and reading back a project file of 64 frames and 4 layers at 128 × 128,
// against the same pixels as separate PNGs written and read back: every cel as its
// own PNG (the same data as the project), and, as a second figure, each frame's
// composite alone. The project should cost at most 1.5 times the PNGs.
#include "BenchLayers.h"
#include "BenchSupport.h"
#include "platform/aseprite/Aseprite.h"
#include "platform/graphics/Png.h"
#include "platform/layers/LayerCompositor.h"

namespace {

void writeAndReadPngs(const std::vector<platform::ImageRef>& pictures) {
    for (const platform::ImageRef& picture : pictures) {
        const auto png = platform::encodePng(*picture);
        benchmark::DoNotOptimize(platform::decodePng(*png).image);
    }
}

void writeAndReadProject(const platform::LayeredAnimation& project, size_t& bytes) {
    const platform::AnimationEncodeResult file = platform::encodeAseprite(project);
    bytes = file.bytes.size();
    benchmark::DoNotOptimize(platform::decodeAseprite(file.bytes).animation);
}

void ProjectFile64Frames4Layers128_vs_CelPngs(benchmark::State& state) {
    const platform::LayeredAnimation project = bench::layeredArt(128, 4, 64);
    std::vector<platform::ImageRef> cels;
    for (const platform::LayeredFrame& frame : project.frames)
        cels.insert(cels.end(), frame.cels.begin(), frame.cels.end());
    size_t bytes = 0;
    bench::versusBaseline(
        state, double(cels.size()), [] {}, [&] { writeAndReadProject(project, bytes); },
        [&] { writeAndReadPngs(cels); });
    state.counters["file_bytes"] = double(bytes);
}

void ProjectFile64Frames4Layers128_vs_FramePngs(benchmark::State& state) {
    const platform::LayeredAnimation project = bench::layeredArt(128, 4, 64);
    std::vector<platform::ImageRef> frames;
    for (const platform::AnimationFrame& frame : platform::compositeAnimation(project).frames)
        frames.push_back(frame.image);
    size_t bytes = 0;
    bench::versusBaseline(
        state, double(frames.size()), [] {}, [&] { writeAndReadProject(project, bytes); },
        [&] { writeAndReadPngs(frames); });
}

} // namespace

BENCHMARK(ProjectFile64Frames4Layers128_vs_CelPngs)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ProjectFile64Frames4Layers128_vs_FramePngs)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
