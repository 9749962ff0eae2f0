/*
 * Tests the layer compositor. Single frames are checked against expected RRGGBBAA words, and
 * regions of many widths against a pixel-by-pixel reference built on blendSourceOver. Further
 * tests cover picture sharing between unchanged frames of a composited animation and the messages
 * of layeredAnimationProblem.
 */
#include "platform/layers/LayerCompositor.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/layers/tests/LayerPictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

using namespace platform;
using platform::test::words;

namespace {

// Pixels in pictures: a letter a colour, '.' clear.
const std::map<char, uint32_t> legend = {
    {'.', 0x00000000}, {'R', 0xFF0000FF}, {'G', 0x00FF00FF}, {'B', 0x0000FFFF},
    {'W', 0xFFFFFFFF}, {'r', 0xFF000080}, {'b', 0x0000FF80}, {'h', 0x12345600},
};

// A picture from rows of legend letters, one letter a pixel.
ImageRef picture(const std::vector<std::string>& rows) {
    // Legend colours are RRGGBBAA words, so shifting by 8, 16 and 24 yields blue, green and red,
    // and the low byte is alpha. An unknown letter throws from at, and the width comes from the
    // first row.
    std::vector<uint8_t> bgra;
    for (const std::string& row : rows)
        for (const char c : row) {
            const uint32_t rgba = legend.at(c);
            bgra.insert(bgra.end(), {uint8_t(rgba >> 8), uint8_t(rgba >> 16), uint8_t(rgba >> 24),
                                     uint8_t(rgba)});
        }
    return Image::make(int64_t(rows[0].size()), int64_t(rows.size()), std::move(bgra));
}

struct LayerPicture {
    std::vector<std::string> rows;
    bool visible = true;
    uint8_t opacity = 255;
};

// The canvas takes its size from the first layer's first row. Every layer gets an empty name,
// stays unlocked and has its picture as the single frame's cel.
LayeredAnimation oneFrame(const std::vector<LayerPicture>& layers) {
    LayeredAnimation animation;
    animation.width = int64_t(layers.at(0).rows.at(0).size());
    animation.height = int64_t(layers[0].rows.size());
    animation.frames.resize(1);
    for (const LayerPicture& layer : layers) {
        animation.layers.push_back({"", layer.visible, false, layer.opacity});
        animation.frames[0].cels.push_back(picture(layer.rows));
    }
    return animation;
}

// The definition, pixel by pixel: each shown layer, bottom first, blended with the
// platform's source-over at its opacity.
std::vector<uint8_t> reference(const std::vector<LayerPixels>& layers, int64_t width,
                               int64_t height) {
    // Starts clear and applies every given layer in order, so hidden layers must already be
    // filtered out, as shownLayers does.
    std::vector<uint8_t> out(size_t(width * height * 4), 0);
    for (const LayerPixels& layer : layers)
        for (int64_t y = 0; y < height; ++y)
            for (int64_t x = 0; x < width; ++x) {
                uint8_t s[4];
                std::memcpy(s, layer.data + y * layer.bytesPerRow + x * 4, 4);
                // Opacity scales alpha with rounding: alpha 255 at opacity 77 gives (19635 + 127)
                // / 255 = 77.
                s[3] = uint8_t((s[3] * layer.opacity + 127) / 255);
                blendSourceOver(&out[size_t((y * width + x) * 4)], s);
            }
    return out;
}

} // namespace

// Order, visibility and opacity decide what shows; the top of each table is the top layer.
TEST(LayerCompositor, CompositesByOrderVisibilityAndOpacity) {
    struct Case {
        const char* name;
        std::vector<LayerPicture> layers; // bottom first
        std::vector<std::string> expected;
    };
    // In the half-opacity case, blue gets alpha (255 × 128 + 127) / 255 = 128, so red falls to
    // (255 × 127 + 127) / 255 = 127 (7F) and blue rises to 128 (80). The letter h has colour but
    // zero alpha, so it must come out all zero.
    const Case cases[] = {
        {"the upper layer covers the lower",
         {{{"RRR"}}, {{".B."}}},
         {"FF0000FF 0000FFFF FF0000FF"}},
        {"in the other order the lower shows through",
         {{{".B."}}, {{"RRR"}}},
         {"FF0000FF FF0000FF FF0000FF"}},
        {"a hidden layer leaves nothing",
         {{{"RRR"}}, {{"BBB"}, false}},
         {"FF0000FF FF0000FF FF0000FF"}},
        {"half opacity over opaque", {{{"RR"}}, {{"B."}, true, 128}}, {"7F0080FF FF0000FF"}},
        {"half opacity over clear keeps the colour",
         {{{".."}}, {{"B."}, true, 128}},
         {"0000FF80 ."}},
        {"partial over partial", {{{"r"}}, {{"b"}}}, {"5500AAC0"}},
        {"opacity 0 leaves nothing", {{{"R"}}, {{"B"}, true, 0}}, {"FF0000FF"}},
        {"three layers, the middle hidden",
         {{{"RR", "RR"}}, {{"GG", "GG"}, false}, {{"B.", ".W"}}},
         {"0000FFFF FF0000FF", "FF0000FF FFFFFFFF"}},
        {"a clear pixel's hidden colour is dropped", {{{"h."}}}, {". ."}},
        {"nothing shown is clear", {{{"RB"}, false}}, {". ."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // words prints an all-zero pixel as a dot, so a clear pixel that kept its colour would
        // show as a word.
        EXPECT_EQ(words(*compositeFrame(oneFrame(c.layers), 0)), c.expected);
    }
}

// Any region of any width (four-pixel runs and their tails) gives the pixels of the
// whole composite there and leaves the rest of the target alone.
TEST(LayerCompositor, ARegionMatchesTheWholeCompositeThere) {
    // Widths fall below, at and past the compositor's eight-pixel runs, so both the block loop and
    // its tail run.
    for (const int64_t width : {1, 4, 7, 8, 9, 15, 33}) {
        SCOPED_TRACE(width);
        const int64_t height = 3;
        LayeredAnimation animation;
        animation.width = width;
        animation.height = height;
        animation.frames.resize(1);
        // Alphas 0, 255, 128, 1 and 254 reach the clear, opaque and partial paths.
        const uint8_t alphas[] = {0, 255, 255, 0, 128, 255, 0, 0, 1, 254};
        for (int l = 0; l < 4; ++l) {
            std::vector<uint8_t> bgra;
            for (int64_t i = 0; i < width * height; ++i)
                // Layer 1 has only clear and opaque pixels, as most pixel art does.
                bgra.insert(bgra.end(),
                            {uint8_t(i * 29 + l), uint8_t(i * 7 + 80 * l), uint8_t(200 - i),
                             l == 1 ? uint8_t(i % 5 == 1 ? 0 : 255)
                                    : alphas[size_t(i * (l + 1) + l) % 10]});
            // Layer 2 at opacity 77 takes the per-pixel path for reduced opacity.
            animation.layers.push_back({"", true, false, uint8_t(l == 2 ? 77 : 255)});
            animation.frames[0].cels.push_back(Image::make(width, height, std::move(bgra)));
        }
        const auto shown = shownLayers(animation, 0);
        const ImageRef whole = compositeFrame(animation, 0);
        const std::vector<uint8_t> expected = reference(shown, width, height);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), whole->bytes().begin()));

        // The region starts at x = width / 3 and row 1 and reaches the right and bottom edges; for
        // width 7 that is x 2 to 6 and rows 1 to 2. Checking x and y against its top-left corner
        // is therefore enough below.
        const PixelRegion region{width / 3, 1, width - width / 3, 2};
        // 0xAB marks every byte the compositor must leave alone.
        std::vector<uint8_t> target(size_t(width * height * 4), 0xAB);
        compositeLayers(shown, region, target.data(), width * 4);
        for (int64_t y = 0; y < height; ++y)
            for (int64_t x = 0; x < width; ++x) {
                const bool inside = x >= region.x && y >= region.y;
                const uint8_t* got = &target[size_t((y * width + x) * 4)];
                for (int c = 0; c < 4; ++c)
                    EXPECT_EQ(got[c], inside ? whole->pixel(x, y)[c] : 0xAB) << x << "," << y;
            }
    }
}

// Frames showing the same cels share one picture; each keeps its duration.
TEST(LayerCompositor, AnimationSharesPicturesOfUnchangedFrames) {
    LayeredAnimation animation = oneFrame({{{"R."}}, {{".B"}}});
    // The copied frames hold the same cel pictures, so their shown layers compare equal. Frame 1
    // differs only in duration and shares frame 0's picture, while frame 2 gets a new top cel and
    // a new composite.
    animation.frames.push_back(animation.frames[0]);
    animation.frames.push_back(animation.frames[0]);
    animation.frames[1].durationMs = 40;
    animation.frames[2].cels[1] = picture({"B."});
    const Animation composite = compositeAnimation(animation);
    ASSERT_EQ(composite.frames.size(), 3u);
    EXPECT_EQ(composite.frames[0].image, composite.frames[1].image);
    EXPECT_EQ(composite.frames[1].durationMs, 40);
    // Blue at pixel 0 covers the red, and pixel 1 is clear.
    EXPECT_EQ(words(*composite.frames[2].image), std::vector<std::string>{"0000FFFF ."});
}

TEST(LayeredAnimation, NamesWhatIsNotWellFormed) {
    // Each bad case copies a good two-layer animation and breaks one thing, so its message is the
    // first and only problem.
    LayeredAnimation good = oneFrame({{{"RR"}}, {{"BB"}}});
    EXPECT_EQ(layeredAnimationProblem(good), std::nullopt);
    LayeredAnimation wrongSize = good;
    wrongSize.frames[0].cels[1] = picture({"R"});
    EXPECT_EQ(layeredAnimationProblem(wrongSize),
              "frame 1, layer 2: a cel of 1x1 on a canvas of 2x1");
    LayeredAnimation missingCel = good;
    missingCel.frames[0].cels.pop_back();
    EXPECT_EQ(layeredAnimationProblem(missingCel), "frame 1 has 1 cels for 2 layers");
    LayeredAnimation noLayers = good;
    noLayers.layers.clear();
    EXPECT_EQ(layeredAnimationProblem(noLayers), "no layers");
}
