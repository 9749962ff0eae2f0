/*
 * Checks the layers that refreshGrid adds to the sprite view's layer: tile and pixel grid paths,
 * the symmetry strips, their widths and colours. It also checks that a layer is built only when
 * switched on, kept as it is while on, and removed when switched off. Paths are compared as text
 * produced by the `lines` helper.
 */
#include "CanvasFixture.h"

#include <gtest/gtest.h>

using namespace dotloom;
using namespace dotloom::test;

namespace {

// The lines of a grid path as "x0,y0-x1,y1", horizontal ones first as drawn.
std::vector<std::string> lines(const platform::Path& path) {
    std::vector<std::string> out;
    // Strips trailing zeros and a bare point from std::to_string, so 32.000000 becomes "32",
    // 0.200000 becomes "0.2" and 0.000000 becomes "0".
    auto number = [](double v) {
        std::string text = std::to_string(v);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text;
    };
    for (const auto& sub : path.subpaths()) {
        std::string line;
        for (const auto& p : sub)
            line += (line.empty() ? "" : "-") + number(p.x) + "," + number(p.y);
        out.push_back(line);
    }
    return out;
}

} // namespace

TEST(CanvasGrid, TileGridHasALineEverySixteenPixelsFromTheTopLeftEdge) {
    struct Case {
        int64_t w, h;
        std::vector<std::string> lines;
    };
    // Lines fall on each multiple of 16 pixels up to the size, at 2 points per pixel: 24 pixels
    // give y = 0 and 32, 40 give x = 0, 32 and 64, and 8 × 5 gives only the two edges at 0.
    const Case cases[] = {
        {16, 16, {"0,0-32,0", "0,32-32,32", "0,0-0,32", "32,0-32,32"}},
        {40, 24, {"0,0-80,0", "0,32-80,32", "0,0-0,48", "32,0-32,48", "64,0-64,48"}},
        {8, 5, {"0,0-16,0", "0,0-0,10"}},
    };
    for (const Case& c : cases) {
        CanvasFixture f(c.w, c.h);
        // Every expected coordinate assumes 2 points per pixel.
        ASSERT_EQ(f.s(), 2);
        f.canvas->tileGridEnabled = true;
        f.canvas->refreshGrid();
        ASSERT_TRUE(f.canvas->tileGridLayer);
        EXPECT_EQ(lines(f.canvas->tileGridLayer->path), c.lines) << c.w << "×" << c.h;
        EXPECT_EQ(f.canvas->tileGridLayer->lineWidth, 0.2);
        EXPECT_EQ(f.canvas->tileGridLayer->strokeColor,
                  platform::DynamicColor::systemGray3().resolved(platform::Appearance::light));
        EXPECT_EQ(f.canvas->tileGridLayer->superlayer(), f.canvas->spriteView->layer());
        EXPECT_FALSE(f.canvas->pixelGridLayer);
    }
}

TEST(CanvasGrid, PixelGridOutlinesEveryPixelAtATenthOfADevicePixel) {
    CanvasFixture f;
    platform::Screen::main().setScale(3); // the fixture puts it back
    f.canvas->pixelGridEnabled = true;
    f.canvas->refreshGrid();
    ASSERT_TRUE(f.canvas->pixelGridLayer);
    const auto drawn = lines(f.canvas->pixelGridLayer->path);
    // A 16 × 16 sprite gives 17 horizontal and 17 vertical lines, horizontal ones first, each step
    // 2 points.
    ASSERT_EQ(drawn.size(), 34u);
    EXPECT_EQ(drawn[1], "0,2-32,2");
    EXPECT_EQ(drawn[16], "0,32-32,32");
    EXPECT_EQ(drawn[17], "0,0-0,32");
    EXPECT_EQ(drawn[33], "32,0-32,32");
    // The width is 0.1 divided by the screen scale of 3, so it stays a tenth of a device pixel.
    EXPECT_DOUBLE_EQ(f.canvas->pixelGridLayer->lineWidth, 0.1 / 3);
}

TEST(CanvasGrid, SymmetryGuidesAreThinStripsThroughTheMiddle) {
    CanvasFixture f;
    f.document->verticalSymmetry = true;
    f.document->horizontalSymmetry = true;
    f.canvas->refreshGrid();
    ASSERT_TRUE(f.canvas->verticalSymmetryLineLayer && f.canvas->horizontalSymmetryLineLayer);
    const platform::Rect v = f.canvas->verticalSymmetryLineLayer->frame;
    const platform::Rect h = f.canvas->horizontalSymmetryLineLayer->frame;
    // The middle of the 32-point sprite is 16; a 0.2-wide strip centred on it starts at 15.9.
    EXPECT_NEAR(v.origin.x, 15.9, 1e-12);
    EXPECT_EQ(v.origin.y, 0);
    EXPECT_NEAR(v.size.width, 0.2, 1e-12);
    EXPECT_EQ(v.size.height, 32);
    EXPECT_NEAR(h.origin.y, 15.9, 1e-12);
    EXPECT_EQ(h.size.width, 32);
    EXPECT_EQ(f.canvas->verticalSymmetryLineLayer->borderWidth, 0.2);
    EXPECT_EQ(f.canvas->verticalSymmetryLineLayer->borderColor, f.canvas->tintColor());
}

TEST(CanvasGrid, LayersStayAsBuiltUntilSwitchedOffAndOnAgain) {
    CanvasFixture f;
    f.canvas->tileGridEnabled = f.canvas->pixelGridEnabled = true;
    f.document->verticalSymmetry = true;
    f.canvas->refreshGrid();
    const auto tile = f.canvas->tileGridLayer;
    const auto& sublayers = f.canvas->spriteView->layer()->sublayers();
    const size_t count = sublayers.size();
    // Added later, on top of what the sprite view had: the guide above both grids.
    EXPECT_EQ(sublayers.back(), f.canvas->verticalSymmetryLineLayer);

    // While the grid stays on, refreshing keeps the existing layer and its old colour.
    f.canvas->tileGridColor = platform::Color::sRGB(1, 0, 0);
    f.canvas->refreshGrid();
    EXPECT_EQ(f.canvas->tileGridLayer, tile);
    EXPECT_EQ(sublayers.size(), count);
    EXPECT_NE(tile->strokeColor, platform::Color::sRGB(1, 0, 0));

    f.canvas->tileGridEnabled = false;
    f.document->verticalSymmetry = false;
    f.canvas->refreshGrid();
    // Switching off removes each layer from the sprite view's layer and clears the canvas's
    // reference to it.
    EXPECT_FALSE(f.canvas->tileGridLayer || f.canvas->verticalSymmetryLineLayer);
    EXPECT_FALSE(tile->superlayer());
    EXPECT_EQ(sublayers.size(), count - 2);

    f.canvas->tileGridEnabled = true;
    f.canvas->refreshGrid();
    // Switching on again builds a new layer, which picks up the colour set while it was on.
    EXPECT_EQ(f.canvas->tileGridLayer->strokeColor, platform::Color::sRGB(1, 0, 0));
}
