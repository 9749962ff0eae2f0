#include "CanvasFixture.h"

#include "platform/graphics/Png.h"
#include "platform/ui/Renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace dotloom;
using namespace dotloom::test;

namespace {

// Compares a screenshot with the PNG of that name beside the tests; with
// DOTLOOM_UPDATE_SCREENSHOTS=1 it rewrites the file first (look at it before
// committing).
void expectScreenshot(platform::View& root, const std::string& name) {
    auto png = platform::Renderer::pngScreenshot(root, 2);
    ASSERT_TRUE(png);
    const std::string path = std::string(DOTLOOM_SOURCE_DIR) + "/kit/canvas/tests/data/" + name;
    if (std::getenv("DOTLOOM_UPDATE_SCREENSHOTS"))
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> stored{std::istreambuf_iterator<char>(file), {}};
    const auto expected = platform::decodePng(stored), actual = platform::decodePng(*png);
    ASSERT_TRUE(expected.image) << path << ": " << expected.error;
    ASSERT_TRUE(actual.image);
    ASSERT_EQ(actual.image->width(), expected.image->width());
    ASSERT_EQ(actual.image->height(), expected.image->height());
    EXPECT_TRUE(std::equal(actual.image->bytes().begin(), actual.image->bytes().end(),
                           expected.image->bytes().begin(), expected.image->bytes().end()))
        << name << " differs; rerun with DOTLOOM_UPDATE_SCREENSHOTS=1 to see the new picture";
}

} // namespace

// A drawn 16 × 16 sprite fitted into a 160 × 200 point canvas (each pixel 10 points,
// each checker square 5), with the hover square of a stylus over one pixel: the
// checker greys and the hover outline follow the appearance the canvas had when they
// were made.
TEST(CanvasScreenshot, ZoomedSpriteOverTheCheckerboardInLightAndDark) {
    for (platform::Appearance appearance :
         {platform::Appearance::light, platform::Appearance::dark}) {
        CanvasFixture f(16, 16, {160, 200}, appearance);
        f.window->setBackgroundColor(platform::DynamicColor::systemBackground());
        f.canvas->setBackgroundColor(platform::DynamicColor::secondarySystemBackground());
        ASSERT_EQ(f.s(), 2);

        f.document->toolColorComponents = makeColor(0x7A, 0x5A, 0xF8);
        f.stroke(
            {{3, 3}, {4, 3}, {5, 4}, {6, 5}, {7, 6}, {8, 6}, {9, 6}, {10, 5}, {11, 4}, {12, 3}});
        f.canvas->setTool(PencilTool{2});
        f.document->toolColorComponents = makeColor(0xF0, 0x40, 0x40);
        f.stroke({{3, 11}, {7, 11}, {11, 11}});
        f.document->toolColorComponents = makeColor(0x20, 0xB0, 0x60, 0x80); // half see-through
        f.stroke({{2, 14}, {14, 14}});
        f.send(platform::InputPhase::hovered, 9, f.centre({13, 8}), platform::TouchKind::stylus);

        expectScreenshot(*f.window, appearance == platform::Appearance::light ? "canvas-light.png"
                                                                              : "canvas-dark.png");
    }
}
