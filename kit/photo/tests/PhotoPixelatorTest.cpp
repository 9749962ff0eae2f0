/*
 * Tests pixelatePhoto on downscaled photos. It checks the colour count and that a given palette is
 * the only source of colours. It checks each dither pattern on a flat grey and where the alpha
 * threshold falls. It also checks compositing over a background and that repeated runs give
 * identical bytes. Results are read back as words through the fixture.
 */
#include "kit/photo/PhotoPixelator.h"
#include "PhotoFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace dotloom;
using namespace dotloom::test;

namespace {

// Uses the stretch fit, so the picture has exactly the requested size.
LinearPicture small(const TestPhoto& photo, PixelSize size) {
    return downscalePhoto(photo.pixels(), size, PhotoFit::stretch);
}

std::set<std::string> coloursIn(const Rows& rows) {
    std::set<std::string> colours;
    for (const auto& row : rows)
        colours.insert(row.begin(), row.end());
    // Clear cells are dropped so that only visible colours are compared.
    colours.erase(".");
    return colours;
}

std::set<std::string> wordsOf(const std::vector<ColorComponents>& palette) {
    std::set<std::string> words;
    for (const ColorComponents& c : palette)
        words.insert(word(c.red, c.green, c.blue, c.opacity));
    return words;
}

const std::vector<ColorComponents> blackAndWhite{makeColor(0, 0, 0), makeColor(255, 255, 255)};

// A flat mid-grey (808080) over black and white: how each dither shows it.
Rows greyIn(PhotoDither dither, double strength, int64_t side) {
    PixelateOptions options;
    options.palette = blackAndWhite;
    options.mapping.dither = dither;
    options.mapping.strength = strength;
    const auto result =
        pixelatePhoto(small(flatPhoto(side, side, "808080"), {side, side}), options);
    // White becomes "#", black "." and anything else "?", so a stray colour would show up in the
    // pattern.
    Rows rows = rowsOf(*result.image);
    for (auto& row : rows)
        for (auto& w : row)
            w = w == "FFFFFF" ? "#" : w == "000000" ? "." : "?";
    return rows;
}

} // namespace

TEST(PhotoPixelator, KeepsWithinKColoursAndReproducesFewerExactly) {
    const LinearPicture gradient = small(gradientPhoto(90, 70), {48, 40});
    for (PerceptualSpace space : {PerceptualSpace::oklab, PerceptualSpace::cielab})
        for (int k : {2, 3, 8, 16, 64, 256}) {
            PixelateOptions options;
            options.colors = k;
            options.mapping.space = space;
            const PixelatedPhoto result = pixelatePhoto(gradient, options);
            const std::set<std::string> used = coloursIn(rowsOf(*result.image));
            EXPECT_LE(result.palette.size(), size_t(k)) << k;
            // The gradient has enough colours that the palette fills up to k; for 256 the test
            // asks only for at least 200.
            EXPECT_GE(result.palette.size(), size_t(std::min(k, 200))) << k; // rich picture
            // Every visible colour in the image must be one of the palette's entries.
            for (const std::string& colour : used)
                EXPECT_TRUE(wordsOf(result.palette).count(colour)) << colour;
        }
    const std::string R = "FF0000", G = "00C000", B = "2040FF";
    const LinearPicture three = small(photoOf({{R, G, B, R}, {B, B, G, R}}), {4, 2});
    PixelateOptions options;
    options.colors = 16;
    const PixelatedPhoto result = pixelatePhoto(three, options);
    // Three colours with room for 16 come back exactly, and the palette holds just those three.
    EXPECT_EQ(rowsOf(*result.image), (Rows{{R, G, B, R}, {B, B, G, R}}));
    EXPECT_EQ(result.palette.size(), 3u);
    options.colors = 1; // clamped to 2
    EXPECT_EQ(pixelatePhoto(three, options).palette.size(), 2u);
}

TEST(PhotoPixelator, AGivenPaletteIsTheOnlySourceOfColours) {
    const std::vector<ColorComponents> four{makeColor(0xFF, 0xFF, 0xFF),
                                            makeColor(0xB2, 0x24, 0x19),
                                            makeColor(0x14, 0x7A, 0xF5), makeColor(0, 0, 0, 0)};
    const LinearPicture gradient = small(gradientPhoto(60, 60), {20, 20});
    for (PhotoDither dither :
         {PhotoDither::none, PhotoDither::bayer4, PhotoDither::floydSteinberg}) {
        PixelateOptions options;
        options.palette = four;
        options.mapping.dither = dither;
        const PixelatedPhoto result = pixelatePhoto(gradient, options);
        const std::set<std::string> used = coloursIn(rowsOf(*result.image));
        // Each dither uses all three visible entries; the clear entry could not appear here
        // anyway, as coloursIn drops ".".
        EXPECT_EQ(used, (std::set<std::string>{"FFFFFF", "B22419", "147AF5"})) << rawValue(dither);
    }
    // A palette with nothing visible leaves the sprite clear.
    PixelateOptions clearOnly;
    clearOnly.palette = std::vector<ColorComponents>{ColorComponents::clear};
    // With a clear colour as the only choice, every pixel comes out clear.
    EXPECT_TRUE(coloursIn(rowsOf(*pixelatePhoto(gradient, clearOnly).image)).empty());
}

TEST(PhotoPixelator, EachDitherOnAFlatMidGrey) {
    // 808080 lies 60% of the way from black to white in lightness.
    EXPECT_EQ(greyIn(PhotoDither::none, 1, 4), Rows(4, {"#", "#", "#", "#"}));
    EXPECT_EQ(greyIn(PhotoDither::bayer2, 1, 4), (Rows{{"#", ".", "#", "."},
                                                       {".", "#", ".", "#"},
                                                       {"#", ".", "#", "."},
                                                       {".", "#", ".", "#"}}));
    EXPECT_EQ(greyIn(PhotoDither::bayer4, 1, 4), (Rows{{"#", "#", "#", "."},
                                                       {".", "#", ".", "#"},
                                                       {"#", ".", "#", "#"},
                                                       {".", "#", ".", "#"}}));
    // A 16x16 grey holds the 8x8 tile twice in each direction; the loop below checks that it
    // repeats at an offset of 8 both across and down.
    const Rows bayer8 = greyIn(PhotoDither::bayer8, 1, 16);
    EXPECT_EQ(bayer8[0], (std::vector<std::string>{"#", "#", "#", ".", "#", "#", "#", ".", "#", "#",
                                                   "#", ".", "#", "#", "#", "."}));
    std::map<std::string, int> tile;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            ++tile[bayer8[size_t(y)][size_t(x)]];
            EXPECT_EQ(bayer8[size_t(y)][size_t(x)], bayer8[size_t(y + 8)][size_t(x + 8)]);
        }
    EXPECT_EQ(tile["#"], 38); // thresholds below 0.6 of 64
    // Weaker patterns lean towards the nearest colour.
    EXPECT_EQ(greyIn(PhotoDither::bayer2, 0.5, 2), (Rows{{"#", "#"}, {".", "#"}}));
    // At strength 0, every dither gives the same result as no dither.
    for (PhotoDither dither :
         {PhotoDither::bayer2, PhotoDither::bayer8, PhotoDither::floydSteinberg})
        EXPECT_EQ(greyIn(dither, 0, 4), greyIn(PhotoDither::none, 0, 4)) << rawValue(dither);

    // The 1600 pixels should be about 60% white, and more than two distinct rows shows the
    // diffusion pattern is not a simple repeat.
    const Rows diffused = greyIn(PhotoDither::floydSteinberg, 1, 40);
    int white = 0;
    std::set<std::vector<std::string>> distinctRows(diffused.begin(), diffused.end());
    for (const auto& row : diffused)
        white += int(std::count(row.begin(), row.end(), "#"));
    EXPECT_NEAR(white / 1600.0, 0.6, 0.02);
    EXPECT_GT(distinctRows.size(), 2u);
}

TEST(PhotoPixelator, AlphaThresholdDecidesWhatIsClear) {
    struct Case {
        std::string pixel;
        int threshold;
        bool visible;
    };
    // The threshold works as an inclusive lower bound on alpha from 0 to 255. For example, 7F
    // (127) is clear at 128 while 80 is visible, and at 255 only FF is visible.
    const Case cases[] = {
        {"FF00007F", 128, false}, {"FF000080", 128, true},  {"FF000001", 1, true},
        {"FF000000", 1, false},   {"FF0000FE", 255, false}, {"FF0000FF", 255, true},
    };
    for (const Case& c : cases) {
        PixelateOptions options;
        options.mapping.alphaThreshold = c.threshold;
        const auto result = pixelatePhoto(small(photoOf({{c.pixel}}), {1, 1}), options);
        EXPECT_EQ(rowsOf(*result.image), Rows{{c.visible ? "FF0000" : "."}})
            << c.pixel << " at " << c.threshold;
    }
}

TEST(PhotoPixelator, BackgroundFillsWhatThePhotoDoesNotCover) {
    PixelateOptions options;
    options.background = makeColor(0xFF, 0xFF, 0xFF);
    options.colors = 4;
    // The three pixels are opaque red, half-covered red and a clear pixel that shows only the
    // white background.
    const auto result =
        pixelatePhoto(small(photoOf({{"FF0000FF", "FF000080", "00000000"}}), {3, 1}), options);
    // 80 covers 128/255: a little more red than white, mixed in linear light.
    EXPECT_EQ(rowsOf(*result.image), (Rows{{"FF0000", "FFBBBB", "FFFFFF"}}));
}

TEST(PhotoPixelator, SameInputSamePixels) {
    const LinearPicture gradient = small(gradientPhoto(120, 90), {40, 30});
    for (PhotoDither dither :
         {PhotoDither::none, PhotoDither::bayer8, PhotoDither::floydSteinberg}) {
        PixelateOptions options;
        options.colors = 12;
        options.mapping.dither = dither;
        const auto first = pixelatePhoto(gradient, options);
        // The second run starts from a freshly built picture, so equal bytes show that nothing
        // depends on shared state.
        const auto again = pixelatePhoto(small(gradientPhoto(120, 90), {40, 30}), options);
        EXPECT_TRUE(std::equal(first.image->bytes().begin(), first.image->bytes().end(),
                               again.image->bytes().begin(), again.image->bytes().end()));
        EXPECT_EQ(wordsOf(first.palette), wordsOf(again.palette));
    }
    // An empty picture gives a null image.
    EXPECT_EQ(pixelatePhoto(LinearPicture{}, {}).image, nullptr);
}
