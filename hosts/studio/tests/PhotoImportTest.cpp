/*
 * Tests PhotoImport from raw bytes to imported sprite. It refuses byte counts that do not fit the
 * size, produces previews identical to the kit's own downscale and pixelate for each option set,
 * and limits colours to a named palette. Out-of-range options give an error message and no image.
 * importPhoto then replaces the sprite as one undoable step. The fixture makes a manual-clock run
 * loop the main loop before starting the host, and clears it again after each test.
 */
#include "hosts/studio/PhotoImport.h"

#include "kit/photo/tests/PhotoFixture.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <set>

namespace dotloom {
namespace {

using test::gradientPhoto;

class PhotoImportTest : public ::testing::Test {
  protected:
    // The loop is installed before start so the host's scheduled work lands on it; advancing 0.2
    // seconds lets that work run before a test begins.
    void SetUp() override {
        platform::RunLoop::setMain(loop);
        host.start();
        loop->advance(0.2);
    }
    void TearDown() override { platform::RunLoop::setMain(nullptr); }

    // Builds an import from the gradient fixture in RGBA order; each test takes a fresh one.
    PhotoImport photo(int64_t width, int64_t height) {
        const auto made =
            PhotoImport::make(gradientPhoto(width, height).rgba, width, height, ChannelOrder::rgba);
        EXPECT_TRUE(made);
        return *made;
    }

    // Distinct 32-bit pixel words, skipping pixels whose byte 3 is zero; words are read in memory
    // order, matching the values built from blue, green, red and opacity in
    // GivenPalettesGiveOnlyTheirColours on a little-endian host.
    static std::set<uint32_t> colorsOf(const platform::Image& image) {
        std::set<uint32_t> colors;
        for (int64_t y = 0; y < image.height(); ++y)
            for (int64_t x = 0; x < image.width(); ++x) {
                uint32_t word = 0;
                std::memcpy(&word, image.pixel(x, y), 4);
                if (image.pixel(x, y)[3]) colors.insert(word);
            }
        return colors;
    }

    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    std::shared_ptr<platform::RunLoop> loop = std::make_shared<platform::RunLoop>(clock);
    StudioHost host{{{320, 320}, 2, platform::Appearance::light, {8, 8}, "dl16"}};
};

TEST_F(PhotoImportTest, RefusesBytesThatAreNotThePicture) {
    // 4 * 4 * 4 - 1 = 63 bytes is one short of a 4 × 4 RGBA picture; a zero size with no bytes is
    // refused too.
    EXPECT_FALSE(PhotoImport::make(std::vector<uint8_t>(4 * 4 * 4 - 1), 4, 4, ChannelOrder::rgba));
    EXPECT_FALSE(PhotoImport::make({}, 0, 0, ChannelOrder::rgba));
}

// The preview is the kit's conversion of the photo, whatever was previewed before
// it: a changed size or fit is downscaled afresh, not taken from the last one.
TEST_F(PhotoImportTest, PreviewIsTheConversionForEachChoice) {
    // The source is kept apart so the expected result is computed independently of the import.
    const test::TestPhoto source = gradientPhoto(90, 60);
    PhotoImport import = photo(90, 60);
    struct Case {
        PixelSize size;
        PhotoFit fit;
        int colors;
        PhotoDither dither;
    };
    // A height of 0 asks for the photo's shape from the width alone; the cases also cover cover
    // and stretch fits and every dither kind.
    for (const Case& c : {Case{{24, 0}, PhotoFit::contain, 8, PhotoDither::none},
                          Case{{24, 0}, PhotoFit::contain, 4, PhotoDither::bayer4},
                          Case{{16, 16}, PhotoFit::cover, 4, PhotoDither::bayer4},
                          Case{{16, 16}, PhotoFit::stretch, 12, PhotoDither::floydSteinberg}}) {
        PhotoImportOptions options;
        options.size = c.size;
        options.fit = c.fit;
        options.colors = c.colors;
        options.mapping.dither = c.dither;
        // The same import serves every case, so a preview reused from the previous choice would
        // fail the byte comparison below.
        const PixelatedPhoto& preview = import.preview(options, host);
        ASSERT_TRUE(preview.image) << import.error();

        PixelateOptions kit;
        kit.colors = c.colors;
        kit.mapping.dither = c.dither;
        const PixelSize size = c.size.height ? c.size : photoSizeKeepingShape(c.size.width, 90, 60);
        const auto expected = pixelatePhoto(downscalePhoto(source.pixels(), size, c.fit), kit);
        EXPECT_EQ(preview.image->width(), size.width);
        EXPECT_EQ(preview.image->height(), size.height);
        EXPECT_TRUE(std::ranges::equal(preview.image->bytes(), expected.image->bytes()));
        // The palette may hold fewer colours than asked, never more.
        EXPECT_LE(preview.palette.size(), size_t(c.colors));
    }
}

TEST_F(PhotoImportTest, GivenPalettesGiveOnlyTheirColours) {
    PhotoImport import = photo(40, 40);
    // This makes "rrggbb" the host's current palette, which is what currentPaletteName must
    // resolve to below.
    host.setPalette("rrggbb");
    for (const std::string& name : {std::string("dl16"), std::string(currentPaletteName)}) {
        PhotoImportOptions options;
        options.palette = name;
        options.mapping.dither = PhotoDither::bayer8;
        const auto& preview = import.preview(options, host);
        ASSERT_TRUE(preview.image) << import.error();
        const PaletteRef palette = name == "dl16" ? StudioHost::builtInPalette("dl16")
                                                  : StudioHost::builtInPalette("rrggbb");
        std::set<uint32_t> allowed;
        for (const ColorComponents& c : palette->colors())
            allowed.insert(uint32_t(c.blue) | uint32_t(c.green) << 8 | uint32_t(c.red) << 16 |
                           uint32_t(c.opacity) << 24);
        for (uint32_t color : colorsOf(*preview.image))
            EXPECT_TRUE(allowed.count(color)) << name << " " << std::hex << color;
    }
}

TEST_F(PhotoImportTest, OptionsOutOfRangeGiveNoPreviewAndSayWhy) {
    PhotoImport import = photo(20, 20);
    // Starts from default options and applies one change, so each case breaks exactly one rule.
    const auto withOptions = [](auto change) {
        PhotoImportOptions options;
        change(options);
        return options;
    };
    const std::vector<std::pair<PhotoImportOptions, std::string>> cases{
        {withOptions([](auto& o) {
             o.size = {0, 0};
         }),
         "A sprite is 1 to 256 pixels a side."},
        {withOptions([](auto& o) {
             o.size = {16, 257};
         }),
         "A sprite is 1 to 256 pixels a side."},
        {withOptions([](auto& o) { o.colors = 1; }), "Choose 2 to 256 colours."},
        {withOptions([](auto& o) { o.colors = 257; }), "Choose 2 to 256 colours."},
        {withOptions([](auto& o) { o.mapping.strength = 1.5; }), "The dither strength is 0 to 1."},
        {withOptions([](auto& o) { o.mapping.alphaThreshold = 0; }),
         "The alpha threshold is 1 to 255."},
        {withOptions([](auto& o) { o.palette = "sepia"; }),
         "There is no palette called \"sepia\"."},
    };
    for (const auto& [options, message] : cases) {
        EXPECT_FALSE(import.preview(options, host).image);
        EXPECT_EQ(import.error(), message);
    }
    // Default options are valid, and a successful preview clears the previous error to an empty
    // string.
    EXPECT_TRUE(import.preview(PhotoImportOptions{}, host).image);
    EXPECT_EQ(import.error(), "");
}

// Importing replaces the sprite in one step that undo takes back whole; colours
// chosen from the photo become the palette, a named palette is chosen.
TEST_F(PhotoImportTest, ImportIsOneStepAndBringsItsPalette) {
    PhotoImport import = photo(64, 32);
    // A second frame lets the undo below show that the frame count comes back too.
    host.addFrame();
    PhotoImportOptions options;
    options.size = {20, 0};
    options.colors = 6;
    // Copied by value, so later preview calls on the import cannot change what this test compares
    // against.
    const PixelatedPhoto preview = import.preview(options, host);
    ASSERT_TRUE(importPhoto(host, preview, options, "cat"));
    EXPECT_EQ(host.undoNames().back(), "Import Photo");
    // Width 20 on a 64 × 32 photo keeps its 2:1 shape, giving 20 × 10.
    EXPECT_EQ(host.spriteSize(), (PixelSize{20, 10}));
    EXPECT_EQ(host.frameCount(), 1u);
    EXPECT_TRUE(std::ranges::equal(host.spriteImage()->bytes(), preview.image->bytes()));
    // With colours taken from the photo, the given name "cat" becomes the new palette's name.
    EXPECT_EQ(host.palette()->name(), "cat");
    EXPECT_EQ(host.palette()->colors(), preview.palette);

    // One undo restores both the 8 × 8 size and the two frames.
    host.undo();
    EXPECT_EQ(host.spriteSize(), (PixelSize{8, 8}));
    EXPECT_EQ(host.frameCount(), 2u);

    // A named palette is selected by key rather than copied under the name "cat".
    options.palette = "hhhhssbb";
    ASSERT_TRUE(importPhoto(host, import.preview(options, host), options, "cat"));
    EXPECT_EQ(host.paletteKey(), "hhhhssbb");
    // An empty PixelatedPhoto has no image and is refused.
    EXPECT_FALSE(importPhoto(host, PixelatedPhoto{}, options, "cat"));
}

} // namespace
} // namespace dotloom
