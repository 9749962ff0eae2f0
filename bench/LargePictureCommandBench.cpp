// The command's sprite edits on a 4096 × 4096 picture, against what any edit of a
// file costs: one decode and one encode of the same PNG. Each step is the
// command's own (hosts/cli SpriteDocument): a document with no history and no
// record of its operation, the edit, a snapshot, the encoding.
#include "BenchSupport.h"
#include "kit/document/DocumentController.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Png.h"

#include <functional>
#include <vector>

using namespace dotloom;

namespace {

constexpr int64_t side = 4096;

// Flat shapes of a few dozen colours on clear, as a large sprite or sheet has.
std::vector<uint8_t> pictureFile() {
    std::vector<uint8_t> pixels(size_t(side * side * 4));
    for (int64_t y = 0; y < side; ++y)
        for (int64_t x = 0; x < side; ++x) {
            uint8_t* p = pixels.data() + (y * side + x) * 4;
            const uint32_t cell = uint32_t((x / 97) * 31 + (y / 61) * 17) % 40;
            if (cell < 4) continue;
            p[0] = uint8_t(cell * 6), p[1] = uint8_t(255 - cell * 5), p[2] = uint8_t(cell * 3 + 60);
            p[3] = 255;
        }
    return *platform::encodePng(*platform::Image::make(side, side, std::move(pixels)));
}

const std::vector<uint8_t>& file() {
    static const std::vector<uint8_t> bytes = pictureFile();
    return bytes;
}

// Decode, edit as the command does, encode.
void edited(const std::function<void(DocumentController&)>& edit) {
    platform::ImageRef picture = platform::decodePng(file()).image;
    auto context = platform::BitmapContext::make(picture->width(), picture->height());
    context->drawImage(*picture, context->bounds(), platform::BitmapContext::BlendMode::copy);
    picture.reset();
    auto document = DocumentController::make({});
    document->keepsOperationRecord = false;
    document->setContext(std::move(context));
    edit(*document);
    const platform::ImageRef result = document->context()->makeImage();
    document.reset();
    benchmark::DoNotOptimize(platform::encodePng(*result));
}

void decodeAndEncode() {
    benchmark::DoNotOptimize(platform::encodePng(*platform::decodePng(file()).image));
}

void LargeShade(benchmark::State& state) {
    file();
    bench::versusBaseline(
        state, double(side * side), [] {},
        [] { edited([](DocumentController& d) {
                 d.highlight({0, 0}, {side, side});
             }); },
        decodeAndEncode);
}

void LargePaint(benchmark::State& state) {
    file();
    bench::versusBaseline(
        state, double(side * side), [] {},
        [] {
            edited([](DocumentController& d) {
                d.brushPaint(makeColor(255, 0, 0), {0, 0}, {side, side});
            });
        },
        decodeAndEncode);
}

} // namespace

BENCHMARK(LargeShade)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LargePaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
