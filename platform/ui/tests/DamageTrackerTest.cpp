/*
 * Checks that the damage tracker and region rendering agree with full renders. A scene of
 * scrolled, zoomed, clipped, rounded and fractionally sized views is changed at random. After each
 * change the damaged box of device pixels is redrawn into the previous frame and compared byte for
 * byte with a fresh full render. Further tests pin down whole-frame damage on first use, resize,
 * rescale and invalidate, the damage from one sprite pixel, and that a region render touches only
 * its region.
 */
#include "platform/ui/DamageTracker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ShapeLayer.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>

namespace platform {
namespace {

// A 16 × 16 sprite with opaque, translucent and clear pixels.
std::vector<uint8_t> spriteBytes() {
    // Four bytes per pixel, row by row, with alpha last: 0 where x + y is a multiple of 3, else
    // 128 where x × y is a multiple of 5, else 255. So (0, 0) is clear, (1, 0) translucent and (1,
    // 1) opaque.
    std::vector<uint8_t> bytes;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint8_t alpha = (x + y) % 3 == 0 ? 0 : (x * y) % 5 == 0 ? 128 : 255;
            bytes.insert(bytes.end(), {uint8_t(16 * x), uint8_t(16 * y), 200, alpha});
        }
    return bytes;
}

// Names its view as the one the scroll view zooms.
struct Zoom : ScrollViewDelegate {
    std::shared_ptr<View> view;
    std::shared_ptr<View> viewForZooming(ScrollView&) override { return view; }
};

// A window like the editor's: a scroll view zooming a nearest-filtered sprite with a
// hover square and a grid on it, a rounded, bordered card clipping its child, and a
// spare view that comes and goes.
struct Scene {
    // 48 × 36 points, which is 96 × 72 device pixels at scale 2; the fractional frames below put
    // edges inside device pixels.
    WindowRef window = Window::make({0, 0, 48, 36});
    ScrollViewRef scroll = std::make_shared<ScrollView>(Rect{4, 4, 28, 24});
    ImageViewRef sprite = ImageView::make({0, 0, 16, 16});
    ViewRef hover = View::make({3, 3, 1.05, 1.05});
    ShapeLayerRef grid = ShapeLayer::make();
    ViewRef card = View::make({30.25, 3.5, 14, 12});
    ViewRef child = View::make({-2, 6, 10, 10});
    ViewRef spare = View::make({20, 26, 9.5, 7.25});
    std::shared_ptr<Zoom> zoom = std::make_shared<Zoom>();
    std::vector<uint8_t> pixels = spriteBytes();

    Scene() {
        window->setBackgroundColor(Color::sRGB(1, 1, 1));
        scroll->setBackgroundColor(Color::sRGB(0.8, 0.8, 0.8));
        sprite->setImage(Image::make(16, 16, pixels));
        sprite->layer()->magnificationFilter = LayerFilter::nearest;
        hover->layer()->borderWidth = 0.1;
        grid->frame = {0, 0, 16, 16};
        grid->path.moveTo({0, 4});
        grid->path.addLineTo({6, 4});
        grid->path.moveTo({8, 0});
        grid->path.addLineTo({8, 5});
        grid->lineWidth = 0.2;
        grid->strokeColor = Color::sRGB(0, 0, 0, 0.5);
        card->setBackgroundColor(Color::sRGB(0, 0, 1, 0.6));
        card->setCornerRadius(3.3);
        card->layer()->borderWidth = 0.7;
        card->layer()->masksToBounds = true;
        child->setBackgroundColor(Color::sRGB(1, 0, 0));
        spare->setBackgroundColor(Color::sRGB(0, 0.6, 0));
        spare->setCornerRadius(2);

        window->addSubview(scroll);
        scroll->addSubview(sprite);
        sprite->addSubview(hover);
        sprite->layer()->addSublayer(grid);
        window->addSubview(card);
        card->addSubview(child);
        window->addSubview(spare);
        zoom->view = sprite;
        scroll->setDelegate(zoom);
        // The maximum is raised before the zoom is set, so that 1.5 falls inside the limits.
        scroll->setMaximumZoomScale(4);
        scroll->setZoomScale(1.5);
    }

    // Rewrites four bytes at offset (y × 16 + x) × 4, for example 468 for (5, 7), then gives the
    // sprite a new image built from the whole buffer.
    void setPixel(int x, int y, std::array<uint8_t, 4> bgra) {
        std::memcpy(&pixels[size_t(y * 16 + x) * 4], bgra.data(), 4);
        sprite->setImage(Image::make(16, 16, pixels));
    }
};

bool sameBytes(const Framebuffer& a, const Framebuffer& b) {
    // Sizes are compared first, so the memcmp length taken from a is only used when both buffers
    // are the same size.
    return a.width() == b.width() && a.height() == b.height() &&
           std::memcmp(a.data(), b.data(), size_t(a.byteCount())) == 0;
}

// The first pixel where two frames differ, for a failure message.
std::string firstDifference(const Framebuffer& a, const Framebuffer& b) {
    // Scans rows from top to bottom and returns "none" when every pixel matches.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return std::to_string(x) + "," + std::to_string(y);
    return "none";
}

// One random change to the scene, described in `log`.
void change(Scene& s, std::mt19937& rng, std::ostream& log) {
    // pick(n) gives 0 … n − 1; quarter(lo, hi) gives lo to hi in steps of 0.25, so quarter(-3, 3)
    // has 25 possible values.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto quarter = [&](int lo, int hi) { return lo + pick((hi - lo) * 4 + 1) * 0.25; };
    const std::vector<ViewRef> views{s.scroll, s.sprite, s.hover, s.card, s.child, s.spare};
    const ViewRef view = views[size_t(pick(int(views.size())))];
    const std::vector<std::optional<Color>> colors{std::nullopt, Color::sRGB(1, 1, 0),
                                                   Color::sRGB(0.2, 0.4, 0.6, 0.5),
                                                   Color::sRGB(0, 0, 0, 0)};
    // There are fourteen kinds of change; the number is logged first so that a failure message
    // replays the sequence.
    const int op = pick(14);
    log << op << ' ';
    switch (op) {
    case 0:
        view->setFrame(view->frame().offsetBy(quarter(-3, 3), quarter(-3, 3)));
        break;
    case 1: {
        Rect f = view->frame();
        // Sizes are clamped at 0, so a shrink never yields a negative width or height.
        f.size = {std::max(0.0, f.size.width + quarter(-2, 2)),
                  std::max(0.0, f.size.height + quarter(-2, 2))};
        view->setFrame(f);
        break;
    }
    case 2:
        view->setBackgroundColor(colors[size_t(pick(int(colors.size())))]);
        break;
    case 3:
        // Changes one to three pixels, each fully opaque or with alpha 90.
        for (int n = 1 + pick(3); n > 0; --n)
            s.setPixel(
                pick(16), pick(16),
                {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(pick(2) ? 255 : 90)});
        break;
    case 4:
        s.scroll->setContentOffset({quarter(-4, 20), quarter(-4, 20)});
        break;
    case 5:
        s.scroll->setZoomScale(quarter(1, 4));
        break;
    case 6:
        view->setHidden(!view->isHidden());
        break;
    case 7:
        if (s.spare->superview())
            s.spare->removeFromSuperview();
        else {
            const std::vector<ViewRef> parents{s.window, s.card, s.sprite};
            const ViewRef parent = parents[size_t(pick(3))];
            // The index can be anything from 0 to the child count inclusive, so the end is also a
            // possible slot.
            parent->insertSubview(s.spare, size_t(pick(int(parent->subviews().size()) + 1)));
        }
        break;
    case 8:
        view->setCornerRadius(quarter(0, 4));
        view->layer()->borderWidth = quarter(0, 1);
        view->layer()->borderColor = Color::sRGB(0, pick(2), 1, pick(2) ? 1 : 0.5);
        break;
    case 9:
        (pick(4) ? view : s.window)->setAlpha(std::vector{1.0, 0.5, 0.0}[size_t(pick(3))]);
        break;
    case 10:
        s.sprite->layer()->magnificationFilter =
            pick(2) ? LayerFilter::linear : LayerFilter::nearest;
        break;
    case 11:
        if (const int what = pick(3); what == 0) {
            s.grid->path = {};
            s.grid->path.moveTo({quarter(0, 16), quarter(0, 16)});
            s.grid->path.addLineTo({quarter(0, 16), quarter(0, 16)});
        } else if (what == 1) {
            s.grid->lineWidth = quarter(0, 1);
        } else {
            s.grid->frame = s.grid->frame.offsetBy(quarter(-1, 1), quarter(-1, 1));
        }
        break;
    case 12:
        view->layer()->masksToBounds = !view->layer()->masksToBounds;
        break;
    case 13:
        // Moves the frontmost window subview to the back.
        s.window->insertSubview(s.window->subviews().back(), 0);
        break;
    }
}

// After any sequence of changes, redrawing only the damage over the previous frame
// gives the frame a full render gives, and an unchanged tree damages nothing. Runs
// are short, so the scene keeps looking like a scene rather than drifting apart.
TEST(DamageTrackerTest, DamageRedrawMatchesFullRenderThroughRandomChanges) {
    // A fixed seed makes every run repeatable, and the log records which changes led to a failure.
    std::mt19937 rng(7);
    // Each scale gets 16 fresh scenes of 30 changes.
    for (double scale : {2.0, 1.5})
        for (int run = 0; run < 16; ++run) {
            Scene scene;
            DamageTracker tracker;
            // fb keeps the previous frame between steps, and only the damage is redrawn into it.
            Framebuffer fb;
            std::ostringstream log;
            for (int step = 0; step < 30; ++step) {
                change(scene, rng, log);
                const PixelBox damage = tracker.update(*scene.window, scale);
                Renderer::render(*scene.window, scale, fb, damage);
                const Framebuffer full = Renderer::render(*scene.window, scale);
                ASSERT_TRUE(sameBytes(fb, full))
                    << "scale " << scale << ", changes " << log.str() << "; damage " << damage.x0
                    << "," << damage.y0 << "–" << damage.x1 << "," << damage.y1
                    << "; first difference at " << firstDifference(fb, full);
                // With nothing changed since the last update, the tracker must report no damage.
                ASSERT_TRUE(tracker.update(*scene.window, scale).isEmpty())
                    << "scale " << scale << ", changes " << log.str();
            }
        }
}

TEST(DamageTrackerTest, FirstFrameAndNewSizeOrScaleAreWhole) {
    Scene scene;
    DamageTracker tracker;
    // The first update damages the whole 96 × 72 box, which is 48 × 2 by 36 × 2.
    EXPECT_EQ(tracker.update(*scene.window, 2), (PixelBox{0, 0, 96, 72}));
    EXPECT_TRUE(tracker.update(*scene.window, 2).isEmpty());
    // A new scale damages the whole frame again: 72 × 54 at 1.5, and 75 × 54 after the window
    // widens to 50 points.
    EXPECT_EQ(tracker.update(*scene.window, 1.5), (PixelBox{0, 0, 72, 54}));
    scene.window->setFrame({0, 0, 50, 36});
    EXPECT_EQ(tracker.update(*scene.window, 1.5), (PixelBox{0, 0, 75, 54}));
    // invalidate makes the next update whole even though nothing changed.
    tracker.invalidate();
    EXPECT_EQ(tracker.update(*scene.window, 1.5), (PixelBox{0, 0, 75, 54}));
}

// One changed sprite pixel damages about the device pixels that show it; a pixel
// set to the colour it had damages nothing.
TEST(DamageTrackerTest, ChangedSpritePixelDamagesOnlyItsDevicePixels) {
    Scene scene;
    // Only the sprite is left over the pixel under test.
    scene.hover->removeFromSuperview();
    scene.grid->removeFromSuperlayer();
    scene.scroll->setZoomScale(2); // an image pixel is 2 points, 4 device pixels
    DamageTracker tracker;
    // Establishes the previous frame, so later updates report only changes.
    tracker.update(*scene.window, 2);
    uint8_t blue = 0;
    for (auto filter : {LayerFilter::nearest, LayerFilter::linear}) {
        scene.sprite->layer()->magnificationFilter = filter;
        // Takes up the damage from the filter change before the pixel changes.
        tracker.update(*scene.window, 2);
        // ++blue gives a first byte that differs from the pixel's current one on each pass, so the
        // image really changes.
        scene.setPixel(5, 7, {++blue, 2, 3, 255});
        const PixelBox damage = tracker.update(*scene.window, 2);
        // Image pixel (5, 7) covers points 14–16 × 18–20 of the window.
        const int pad = filter == LayerFilter::nearest ? 1 : 5;
        // Points 14–16 × 18–20 are device pixels 28–32 × 36–40 at scale 2, widened on every side
        // by 1 for nearest filtering and by 5 for linear.
        EXPECT_EQ(damage, (PixelBox{28 - pad, 36 - pad, 32 + pad, 40 + pad}));
        // Writes the same bytes again, because blue is not incremented this time.
        scene.setPixel(5, 7, {blue, 2, 3, 255});
        EXPECT_TRUE(tracker.update(*scene.window, 2).isEmpty());
    }
}

// Inside the region a region render paints what a full render does, whatever the
// framebuffer held; outside it the old pixels stay. Roots that are clear, translucent
// or hidden put no coat of their own under opaque subviews.
TEST(DamageTrackerTest, RegionRenderRepaintsExactlyTheRegionOverStalePixels) {
    // Whole, large (the renderer looks for opaque cover there), small, empty.
    const std::vector<PixelBox> regions{
        {0, 0, 96, 72}, {0, 20, 96, 72}, {50, 0, 96, 30}, {10, 10, 40, 40}, {60, 8, 60, 20}};
    // Roots: 0 as built, 1 without a background, 2 at half alpha, 3 hidden.
    for (int root = 0; root < 4; ++root) {
        Scene scene;
        if (root == 1) scene.window->setBackgroundColor(std::nullopt);
        if (root == 2) scene.window->setAlpha(0.5);
        if (root == 3) scene.window->setHidden(true);
        const Framebuffer full = Renderer::render(*scene.window, 2);
        for (const PixelBox& region : regions) {
            Framebuffer fb(96, 72);
            // Any pixel the render does not touch keeps reading {1, 2, 3, 4}.
            fb.fill({1, 2, 3, 4});
            Renderer::render(*scene.window, 2, fb, region);
            for (int y = 0; y < 72; ++y)
                for (int x = 0; x < 96; ++x) {
                    // A pixel is inside when its 1 × 1 box meets the region, so the zero-width
                    // region {60, 8, 60, 20} has no pixels inside.
                    const bool inside =
                        !PixelBox{x, y, x + 1, y + 1}.intersection(region).isEmpty();
                    const Rgba8 expected = inside ? full.pixel(x, y) : Rgba8{1, 2, 3, 4};
                    ASSERT_EQ(fb.pixel(x, y), expected)
                        << "root " << root << " at " << x << "," << y;
                }
        }
    }
}

} // namespace
} // namespace platform
