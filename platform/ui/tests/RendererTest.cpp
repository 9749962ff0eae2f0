/*
 * Renders whole view and layer trees through Renderer at a chosen device scale and compares the
 * result with character pictures or a stored PNG. The covered cases are background colours and
 * nearest-filtered image views at several scales, scroll offset and zoom with clipping, layer
 * stacking and borders, hairline strokes, appearance-dependent colours, inputs that must produce
 * nothing, and a golden screenshot. Every picture uses the shared legend, so any colour outside
 * white, red, blue and green appears as '?'.
 */
#include "platform/ui/Renderer.h"
#include "Pictures.h"
#include "platform/graphics/Png.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ShapeLayer.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace platform {
namespace {

using testing::picture;

const Rgba8 white{255, 255, 255, 255};
const Rgba8 red{255, 0, 0, 255};
const Rgba8 blue{0, 0, 255, 255};
const Rgba8 green{0, 255, 0, 255};
const std::map<char, Rgba8> legend{{'.', white}, {'R', red}, {'B', blue}, {'G', green}};

ImageRef image(int64_t w, int64_t h, std::initializer_list<Rgba8> pixels) {
    std::vector<uint8_t> bytes;
    for (Rgba8 p : pixels)
        bytes.insert(bytes.end(), {p.b, p.g, p.r, p.a});
    return Image::make(w, h, bytes);
}

// White matches the legend's '.', so pixels nothing draws on read as dots.
WindowRef whiteWindow(double w, double h) {
    auto window = Window::make({0, 0, w, h});
    window->setBackgroundColor(Color::sRGB(1, 1, 1));
    return window;
}

// Each pixel of `fb` repeated as a scale × scale block.
std::string enlarged(const std::string& picture, int scale) {
    std::string out = "\n", row;
    for (char c : picture.substr(1)) {
        if (c != '\n') {
            row.append(size_t(scale), c);
            continue;
        }
        for (int i = 0; i < scale; ++i)
            out += row + '\n';
        row.clear();
    }
    return out;
}

TEST(RendererTest, ViewsBackgroundsAndNearestImagesAtEveryDeviceScale) {
    auto window = whiteWindow(8, 5);
    auto box = View::make({1, 1, 6, 3});
    box->setBackgroundColor(Color::sRGB(1, 0, 0));
    // The frame is relative to the box, so the sprite spans window x 2–5 and y 1–2. Stretched from
    // 2 × 1, each image pixel fills 2 × 2 points.
    auto sprite = ImageView::make({1, 0, 4, 2});
    // The second pixel is fully transparent, so the red box shows through at x 4–5.
    sprite->setImage(image(2, 1, {blue, {0, 0, 0, 0}}));
    // Nearest keeps the stretched pixels as solid blocks, which the picture comparison needs at
    // every scale.
    sprite->layer()->magnificationFilter = LayerFilter::nearest;
    window->addSubview(box);
    box->addSubview(sprite);
    const std::string expected = R"(
........
.RBBRRR.
.RBBRRR.
.RRRRRR.
........
)";
    EXPECT_EQ(picture(Renderer::render(*window, 1), legend), expected);
    // One point becomes scale × scale device pixels, so the same scene must give the picture
    // enlarged exactly.
    for (int scale : {2, 3})
        EXPECT_EQ(picture(Renderer::render(*window, scale), legend), enlarged(expected, scale))
            << "scale " << scale;
}

TEST(RendererTest, ScrollOffsetZoomAndClipping) {
    auto window = whiteWindow(6, 6);
    struct Zoom : ScrollViewDelegate {
        ImageViewRef content = ImageView::make({0, 0, 4, 4});
        // The scroll view zooms whatever view this returns.
        std::shared_ptr<View> viewForZooming(ScrollView&) override { return content; }
    };
    auto zoom = std::make_shared<Zoom>();
    auto scroll = std::make_shared<ScrollView>(Rect{1, 1, 4, 4});
    zoom->content->setImage(image(2, 2, {red, blue, green, red}));
    zoom->content->layer()->magnificationFilter = LayerFilter::nearest;
    window->addSubview(scroll);
    scroll->addSubview(zoom->content);
    scroll->setDelegate(zoom);
    scroll->setMaximumZoomScale(4);
    scroll->setZoomScale(2); // content 8 × 8: each image pixel 4 × 4 points
    // The offset is in zoomed content points and is measured from the scroll view's origin at
    // window (1, 1).
    scroll->setContentOffset({2, 3});
    // The visible part starts 2 points into the red pixel's width and 3 into its
    // height; nothing spills out of the scroll view's 4 × 4 frame.
    EXPECT_EQ(picture(Renderer::render(*window, 1), legend), R"(
......
.RRBB.
.GGRR.
.GGRR.
.GGRR.
......
)");
}

TEST(RendererTest, LayersStackInOrderWithBordersOnTop) {
    auto window = whiteWindow(5, 5);
    auto view = View::make({0, 0, 5, 5});
    window->addSubview(view);
    auto child = View::make({1, 1, 3, 3});
    child->setBackgroundColor(Color::sRGB(1, 0, 0));
    view->addSubview(child);
    auto overlay = Layer::make(); // added after the subview: drawn above it
    overlay->frame = {2, 0, 1, 5};
    overlay->backgroundColor = Color::sRGB(0, 0, 1);
    view->layer()->addSublayer(overlay);
    auto hidden = View::make({0, 0, 5, 5});
    hidden->setBackgroundColor(Color::sRGB(0, 1, 0));
    // Added last with a full-size green background, this view would cover everything. The expected
    // picture shows no green inside, so hidden views are skipped.
    hidden->setHidden(true);
    view->addSubview(hidden);
    // The border is drawn over the sublayers: the blue overlay column is green at rows 0 and 4.
    view->layer()->borderWidth = 1;
    view->layer()->borderColor = Color::sRGB(0, 1, 0);
    EXPECT_EQ(picture(Renderer::render(*window, 1), legend), R"(
GGGGG
GRBRG
GRBRG
GRBRG
GGGGG
)");
}

TEST(RendererTest, HairlinesAreFaintNotDropped) {
    auto window = whiteWindow(4, 4);
    auto square = View::make({1, 1, 2, 2});
    square->layer()->borderWidth = 0.1; // 0.2 device pixels at scale 2
    square->layer()->borderColor = Color::sRGB(0, 0, 0);
    window->addSubview(square);
    auto grid = ShapeLayer::make();
    grid->frame = {0, 0, 4, 4};
    grid->path.moveTo({0, 0.75});
    grid->path.addLineTo({4, 0.75});
    // At scale 2 this is 0.1 device pixels. The line at y 0.75 lands on device row 1.5, the centre
    // of row 1.
    grid->lineWidth = 0.05;
    grid->strokeColor = Color::sRGB(0, 0, 0);
    window->layer()->addSublayer(grid);
    const Framebuffer fb = Renderer::render(*window, 2);
    // The square spans device pixels 2–5, so column 2 holds its inside border and (3, 3) lies
    // within it.
    const Rgba8 edge = fb.pixel(2, 3), line = fb.pixel(5, 1), inside = fb.pixel(3, 3);
    EXPECT_EQ(edge, (Rgba8{204, 204, 204, 255})); // 0.2 coverage of black
    // 255 × 0.9 = 229.5, truncated to 229.
    EXPECT_EQ(line, (Rgba8{229, 229, 229, 255})); // 0.1 coverage
    EXPECT_EQ(inside, white);
}

TEST(RendererTest, RoundedCornersAndSemanticColoursFollowTheAppearance) {
    auto window = Window::make({0, 0, 10, 10});
    window->setBackgroundColor(DynamicColor::systemGray4());
    auto pill = View::make({0, 0, 10, 10});
    pill->setBackgroundColor(DynamicColor::label());
    // A radius of half the side turns the square into a circle, so corner pixel (0, 0) shows the
    // window colour.
    pill->setCornerRadius(5);
    window->addSubview(pill);
    Framebuffer fb = Renderer::render(*window, 1);
    EXPECT_EQ(fb.pixel(0, 0), (Rgba8{0xD1, 0xD1, 0xD6, 255}));
    EXPECT_EQ(fb.pixel(5, 5), (Rgba8{0, 0, 0, 255}));
    // Rendering again resolves the dynamic colours anew under the override.
    window->setAppearanceOverride(Appearance::dark);
    fb = Renderer::render(*window, 1);
    EXPECT_EQ(fb.pixel(0, 0), (Rgba8{0x3A, 0x3A, 0x3C, 255}));
    EXPECT_EQ(fb.pixel(5, 5), (Rgba8{255, 255, 255, 255}));
}

TEST(RendererTest, NothingToDrawGivesAnEmptyFramebuffer) {
    auto window = Window::make({0, 0, 0, 10});
    EXPECT_TRUE(Renderer::render(*window, 2).isEmpty());
    auto other = whiteWindow(4, 4);
    // A NaN or zero scale produces no pixels, like a zero-width window.
    EXPECT_TRUE(Renderer::render(*other, std::nan("")).isEmpty());
    EXPECT_TRUE(Renderer::render(*other, 0).isEmpty());
    EXPECT_FALSE(Renderer::pngScreenshot(*window, 2));
    auto huge = View::make({0, 0, 1e12, 10});
    // A view can be rendered alone. An extreme width gives an empty result too.
    EXPECT_TRUE(Renderer::render(*huge, 1).isEmpty());
}

// A 16 × 16 sprite zoomed over a checkerboard, as the canvas shows it. The expected
// picture is a PNG beside the test; set DOTLOOM_UPDATE_SCREENSHOTS=1 to rewrite it
// after a deliberate change (and look at it before committing).
TEST(RendererTest, ZoomedSpriteOverCheckerboardMatchesTheScreenshot) {
    auto window = whiteWindow(40, 40);
    std::vector<uint8_t> checker, sprite;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // A one-pixel checker of two greys, with bytes in b, g, r, a order.
            const uint8_t v = (x + y) % 2 ? 0xD1 : 0xE5;
            checker.insert(checker.end(), {v, v, v, 255});
        }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The ring keeps pixels whose centre lies within 1.2 of radius 5 around the sprite
            // centre. All other pixels are fully transparent.
            const bool ring = std::abs(std::hypot(x - 7.5, y - 7.5) - 5) < 1.2;
            sprite.insert(sprite.end(), {uint8_t(ring ? 0xF8 : 0), uint8_t(ring ? 0x5A : 0),
                                         uint8_t(ring ? 0x7A : 0), uint8_t(ring ? 255 : 0)});
        }
    auto checkerView = ImageView::make();
    checkerView->setImage(Image::make(32, 32, checker));
    checkerView->layer()->magnificationFilter = LayerFilter::nearest;
    auto spriteView = ImageView::make();
    spriteView->setImage(Image::make(16, 16, sprite));
    spriteView->layer()->magnificationFilter = LayerFilter::nearest;
    auto scroll = std::make_shared<ScrollView>(Rect{2, 2, 36, 36});
    window->addSubview(scroll);
    scroll->addSubview(checkerView);
    checkerView->setTranslatesAutoresizingMaskIntoConstraints(false);
    checkerView->addSubview(spriteView);
    // Pinned to the checker view, the sprite scales with it, so each sprite pixel covers 2 × 2
    // checker cells.
    spriteView->pinEdges(checkerView);
    struct Zoom : ScrollViewDelegate {
        std::shared_ptr<View> view;
        std::shared_ptr<View> viewForZooming(ScrollView&) override { return view; }
    };
    auto zoom = std::make_shared<Zoom>();
    zoom->view = checkerView;
    scroll->setDelegate(zoom);
    scroll->setMaximumZoomScale(4);
    scroll->setZoomScale(1.125); // 36 points for 32: not a whole number of device pixels
    // 40 points at scale 2 give the 80-pixel width checked below.
    auto png = Renderer::pngScreenshot(*window, 2);
    ASSERT_TRUE(png);

    const std::string path =
        std::string(DOTLOOM_SOURCE_DIR) + "/platform/ui/tests/data/zoomed-sprite.png";
    // When rewriting, the test then compares the fresh file with itself and passes by
    // construction.
    if (std::getenv("DOTLOOM_UPDATE_SCREENSHOTS")) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    }
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> expectedBytes{std::istreambuf_iterator<char>(file), {}};
    // Decoded pixels are compared rather than file bytes, so differently compressed PNGs of the
    // same image still match.
    const auto expected = decodePng(expectedBytes), actual = decodePng(*png);
    ASSERT_TRUE(expected.image) << expected.error;
    ASSERT_TRUE(actual.image);
    ASSERT_EQ(actual.image->width(), 80);
    ASSERT_EQ(expected.image->width(), 80);
    // The four-iterator std::equal also fails when the pixel buffers differ in length.
    EXPECT_TRUE(std::equal(actual.image->bytes().begin(), actual.image->bytes().end(),
                           expected.image->bytes().begin(), expected.image->bytes().end()));
}

} // namespace
} // namespace platform
