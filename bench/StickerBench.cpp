// Stickers for messengers: fitting one sprite to a 512 x 512 sticker against a
// memcpy of the finished picture, and a whole 30-sticker WhatsApp pack (32 x 32
// sprites: fitting, lossless WebP, the tray, contents.json, the ZIP) against
// encoding the same fitted pictures as plain PNGs.
#include "BenchSupport.h"
#include "platform/graphics/Png.h"
#include "platform/zip/Zip.h"
#include "stickers/PackWriter.h"
#include "stickers/StickerFitting.h"
#include "stickers/native/NativeStickerCodecs.h"

#include <cstring>

namespace {

using namespace dotloom::stickers;

// A sprite as people draw them: a few flat colours, an outline, clear corners.
platform::ImageRef drawnSprite(int side, int variant) {
    // The buffer starts zeroed, so every pixel skipped outside the disc keeps alpha 0 and stays
    // clear.
    std::vector<uint8_t> bgra(size_t(side * side * 4), 0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Offsets are doubled so the pixel-centre test stays in integers: with side 16, x = 0
            // gives dx = -15, twice the centre's -7.5.
            const int dx = 2 * x - side + 1, dy = 2 * y - side + 1;
            // edge is the doubled radius squared; with side 16 it is 196, so a pixel is kept while
            // its doubled distance is at most 14, a radius of 7 pixels.
            const int r2 = dx * dx + dy * dy, edge = (side - 2) * (side - 2);
            if (r2 > edge) continue;
            uint8_t* p = bgra.data() + (y * side + x) * 4;
            // The outline is the ring where r2 lies in (edge - 4 * side, edge]; with side 16 that
            // is (132, 196], about 5.7 to 7 pixels from the centre.
            const bool outline = r2 > edge - 4 * side;
            // Every third 4 × 4 block along the diagonals is a spot; variant shifts the blocks
            // sideways, so each sprite in the pack differs.
            const bool spot = ((x + variant) / 4 + y / 4) % 3 == 0;
            // Bytes are in B, G, R order; for variants 0 to 29 the fill stays within a byte, e.g.
            // variant 29 gives blue 243 and red 75.
            p[0] = outline ? 20 : uint8_t(spot ? 240 : 40 + variant * 7);
            p[1] = outline ? 20 : uint8_t(spot ? 200 : 90);
            p[2] = outline ? 30 : uint8_t(spot ? 60 : 220 - variant * 5);
            p[3] = 255;
        }
    return platform::Image::make(side, side, std::move(bgra));
}

void FitOneFrameTo512(benchmark::State& state) {
    const platform::ImageRef sprite = drawnSprite(16, 0);
    const StickerRules& rules = stickerRules(StickerTarget::whatsapp);
    // The placement is worked out once, before timing, so the measured lambda covers only
    // fitImage.
    const auto placement = placeSprite(16, 16, rules.width, rules.height, rules.sizeRule);
    const std::vector<uint8_t> source(512 * 512 * 4, 7);
    std::vector<uint8_t> copy(source.size());
    // The baseline copies a 512 × 512 BGRA picture, the size of the fitted sticker.
    bench::versusBaseline(
        state, 512.0 * 512.0, [] {},
        [&] { benchmark::DoNotOptimize(fitImage(*sprite, *placement)->bytes().data()); },
        [&] {
            std::memcpy(copy.data(), source.data(), source.size());
            benchmark::DoNotOptimize(copy.data());
        });
}

void WhatsAppPackOfThirty(benchmark::State& state) {
    PackRequest request{StickerTarget::whatsapp, "Bench Pack", "Dotloom", {}, std::nullopt};
    std::vector<platform::ImageRef> fitted;
    for (int i = 0; i < 30; ++i) {
        // Each sticker carries one frame of sprite variant i and one emoji.
        request.stickers.push_back({{{{drawnSprite(32, i), 0}}}, {"😀"}, ""});
        // The pictures are fitted before timing, so the PNG baseline encodes the same fitted
        // pictures without paying for the fitting.
        fitted.push_back(fitSticker(request.stickers.back().sprite, stickerRules(request.target))
                             .animation->frames.front()
                             .image);
    }
    // Kept outside the lambda so the size of the last archive can be reported once the run ends.
    size_t zipBytes = 0;
    bench::versusBaseline(
        state, 30.0, [] {},
        [&] {
            // The measured part covers the whole pack, from fitting through the encoder to the
            // ZIP.
            const PackResult pack = buildPack(request, NativeStickerEncoder());
            std::vector<platform::ZipEntry> entries;
            for (const PackFile& file : pack.files)
                entries.push_back({file.path, file.bytes});
            zipBytes = platform::writeZip(entries).bytes.size();
        },
        [&] {
            for (const platform::ImageRef& image : fitted)
                benchmark::DoNotOptimize(platform::encodePng(*image)->size());
        });
    state.counters["zip_bytes"] = double(zipBytes);
}

} // namespace

// With UseManualTime the reported time is the one set through SetIterationTime, not the loop's
// wall time.
BENCHMARK(FitOneFrameTo512)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(WhatsAppPackOfThirty)->UseManualTime()->Unit(benchmark::kMillisecond);
