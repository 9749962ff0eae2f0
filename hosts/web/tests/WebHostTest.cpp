/*
 * Tests the web host the way a page drives it. It checks framebuffer sizes from area and pixel
 * ratio, redrawing only on change, and a run loop that follows browser time. The `WebExtension`
 * fixture draws strokes, pinches and wheel zooms, reads and activates accessibility controls, and
 * answers presentation requests. The last test takes a sticker insertion from the conversation to
 * the page and back through `finishInsertion`. Settings and the documents directory are shared
 * state, so the tests that change them put them back.
 */
#include "hosts/web/WebHost.h"

#include "kit/document/DocumentController.h"
#include "platform/foundation/Files.h"
#include "platform/graphics/Png.h"
#include "platform/messaging/Sticker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <string>

using namespace dotloom;
using platform::Appearance;
using platform::PresentationStyle;
using platform::Rgba8;

namespace {

TEST(WebHost, FramebufferCoversTheAreaAtTheDevicePixelRatio) {
    struct Case {
        double width, height, ratio;
        int pixelWidth, pixelHeight;
    };
    // 100.4 × 1.5 = 150.6 becomes 151 and 50.6 × 1.5 = 75.9 becomes 76. Zero and NaN sides become
    // 1. 1e9 at ratio 3 is capped to 8192 at ratio 1. A zero, negative or infinite ratio becomes
    // 1.
    const Case cases[] = {
        {390, 300, 2, 780, 600}, {100.4, 50.6, 1.5, 151, 76}, {0, 0, 1, 1, 1},
        {NAN, 10, 1, 1, 10},     {1e9, 1, 3, 8192, 1},        {20, 10, 0, 20, 10},
        {20, 10, -3, 20, 10},    {20, 10, INFINITY, 20, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " @ " +
                     std::to_string(c.ratio));
        WebHost host;
        host.start({c.width, c.height}, c.ratio, 0);
        // The framebuffer takes its size when drawn, so render comes before the checks.
        host.render();
        EXPECT_EQ(host.framebuffer().width(), c.pixelWidth);
        EXPECT_EQ(host.framebuffer().height(), c.pixelHeight);
    }
}

TEST(WebHost, RendersTheWindowOnlyWhenItChanged) {
    WebHost host;
    host.start({40, 30}, 2, 0);
    // A new host starts dirty, so the first render draws and the second finds nothing to do.
    ASSERT_TRUE(host.render());
    EXPECT_FALSE(host.render());
    const std::vector<uint8_t> light(host.framebuffer().data(),
                                     host.framebuffer().data() + host.framebuffer().byteCount());

    host.setAppearance(Appearance::light);
    // Setting the same appearance asks for a render, but the damage tracker finds no differing
    // pixel.
    EXPECT_FALSE(host.render()) << "the same pixels are no change";
    host.setAppearance(Appearance::dark);
    EXPECT_TRUE(host.render());
    EXPECT_FALSE(std::equal(light.begin(), light.end(), host.framebuffer().data()));

    host.setPresentation(PresentationStyle::expanded, {40, 80});
    EXPECT_EQ(host.presentation(), PresentationStyle::expanded);
    EXPECT_TRUE(host.render());
    // 80 points at ratio 2 gives 160 pixels.
    EXPECT_EQ(host.framebuffer().height(), 160);
}

// The browser's clock drives the run loop: delayed work fires once its time has
// come in browser time, in order, and never early or twice.
TEST(WebHost, RunLoopClockFollowsTheBrowser) {
    WebHost host;
    // The browser's time starts at 100 s.
    host.start({10, 10}, 1, 100.0);
    host.render();
    std::string fired;
    platform::RunLoop::main().dispatchAfter(0.2, [&] { fired += "b"; });
    platform::RunLoop::main().dispatchAfter(0.1, [&] { fired += "a"; });
    // Timers are ordered by fire date, not by when they were added, so "a" at 100.1 is next.
    EXPECT_DOUBLE_EQ(host.nextTimerDate(), 100.1);

    host.advanceClock(100.05);
    EXPECT_EQ(fired, "");
    host.advanceClock(100.15);
    EXPECT_EQ(fired, "a");
    // A backward step runs only timers already due and leaves the clock at 100.15.
    host.advanceClock(99.0); // a clock that steps back fires nothing new
    EXPECT_EQ(fired, "a");
    host.advanceClock(101.0);
    EXPECT_EQ(fired, "ab");
    // With no timer left, the next date is infinity.
    EXPECT_TRUE(std::isinf(host.nextTimerDate()));
    EXPECT_DOUBLE_EQ(host.runLoop().now(), 101.0);
}

// The Dotloom extension running in the host, as the page starts it.
struct WebExtension : ::testing::Test {
    std::vector<PresentationStyle> requested;
    // The first callback, for sticker insertion, is left empty. The second records each
    // presentation style the app asks the page for.
    WebHost host{{{}, [this](PresentationStyle style) { requested.push_back(style); }}};

    WebExtension() {
        host.start({390, 300}, 2, 10.0);
        // The host starts at 10 s and is moved to 11 s so the first layout fit has run before each
        // test.
        host.advanceClock(11.0); // past the first fit
    }
    DocumentController& document() { return *host.app().canvas()->documentController; }
    // The window point at the centre of sprite pixel (x, y).
    platform::Point pixelCentre(int x, int y) {
        const auto& sprite = host.app().canvas()->spriteView;
        const platform::Rect b = sprite->bounds();
        // The sprite is 16 × 16 pixels, so pixel x's centre is at (x + 0.5) / 16 of the sprite's
        // bounds, converted to window points.
        return sprite->convertToWindow({b.width() * (x + 0.5) / 16, b.height() * (y + 0.5) / 16});
    }
    // Timestamps step by 0.01 s from `at`. `began` sends the first sample, `moved` sends all of
    // them as coalesced samples, and `ended` sends the last.
    void stroke(int64_t id, platform::TouchKind kind, std::vector<platform::Point> points,
                double at = 11.0) {
        std::vector<WebTouchSample> samples;
        for (const auto& p : points)
            samples.push_back({p, 0.5, 1.2, 0, at += 0.01});
        host.touch(id, kind, WebTouchPhase::began, {samples.data(), 1});
        host.touch(id, kind, WebTouchPhase::moved, samples);
        host.touch(id, kind, WebTouchPhase::ended, {&samples.back(), 1});
    }
};

TEST_F(WebExtension, AStylusStrokeDrawsEveryCoalescedSample) {
    const ColorComponents black = document().toolColorComponents;
    stroke(2, platform::TouchKind::stylus,
           {pixelCentre(1, 1), pixelCentre(2, 1), pixelCentre(3, 1), pixelCentre(3, 4)});
    for (const PixelPoint p :
         {PixelPoint{1, 1}, PixelPoint{2, 1}, PixelPoint{3, 1}, PixelPoint{3, 4}})
        EXPECT_EQ(document().getColorComponents(p), black) << p.x << "," << p.y;
    EXPECT_EQ(document().getColorComponents({0, 0}), ColorComponents::clear);
    EXPECT_TRUE(host.render());

    // One more dot redraws about that pixel, not the window.
    stroke(4, platform::TouchKind::stylus, {pixelCentre(9, 9)}, 11.5);
    ASSERT_TRUE(host.render());
    const platform::PixelBox damage = host.damage();
    const platform::Point dot = pixelCentre(9, 9);
    // Damage is in framebuffer pixels, so the dot's window point is doubled for the ratio of 2.
    EXPECT_TRUE(damage.x0 <= dot.x * 2 && dot.x * 2 < damage.x1 && damage.y0 <= dot.y * 2 &&
                dot.y * 2 < damage.y1);
    const double area = double(damage.x1 - damage.x0) * (damage.y1 - damage.y0);
    // The redrawn box must be under 5% of the framebuffer.
    EXPECT_LT(area, 0.05 * host.framebuffer().width() * host.framebuffer().height());

    // A mouse draws like a finger; a cancelled touch takes its stroke back.
    const WebTouchSample down[] = {{pixelCentre(8, 8), 0, 0, 0, 12.0}};
    host.touch(5, platform::TouchKind::indirectPointer, WebTouchPhase::began, down);
    host.touch(5, platform::TouchKind::indirectPointer, WebTouchPhase::cancelled, down);
    // The cancelled touch leaves pixel (8, 8) clear.
    EXPECT_EQ(document().getColorComponents({8, 8}), ColorComponents::clear);
}

TEST_F(WebExtension, PresentationRequestsGoToThePageWhichAnswersWithTheNewSize) {
    host.app().controller()->requestPresentationStyle(PresentationStyle::expanded);
    EXPECT_EQ(requested, std::vector<PresentationStyle>{PresentationStyle::expanded});
    // The request only reaches the page; the host's style changes when the page calls
    // `setPresentation`.
    EXPECT_EQ(host.presentation(), PresentationStyle::compact) << "the page moves first";

    host.setPresentation(PresentationStyle::expanded, {390, 800});
    EXPECT_EQ(host.presentation(), PresentationStyle::expanded);
    EXPECT_EQ(host.app().window()->bounds().height(), 800);
    // Advancing to 11.25 s runs the layout refresh the transition scheduled.
    host.advanceClock(11.25); // the layout refresh after the transition
    EXPECT_EQ(host.app().controller()->stackView.lock()->axis(), platform::LayoutAxis::vertical);

    host.resize({360, 780}, 3);
    host.render();
    // 360 points at ratio 3 is 1080 pixels, and after the compact resize, 300 × 3 gives 900.
    EXPECT_EQ(host.framebuffer().width(), 1080);
    host.setPresentation(PresentationStyle::compact, {360, 300});
    host.render();
    EXPECT_EQ(host.framebuffer().height(), 900);
    EXPECT_EQ(host.app().controller()->activeConversation(), host.conversation());
}

TEST_F(WebExtension, ControlsAreListedForAssistiveTechnologyAndActivate) {
    host.render();
    const std::string elements = host.accessibilityElements();
    for (const char* label :
         {"\"label\":\"Clear\"", "\"label\":\"Send\"", "\"label\":\"Colour 000000\""})
        EXPECT_NE(elements.find(label), std::string::npos) << label << " in " << elements;

    document().brushPaint(makeColor(1, 2, 3), {4, 4}, {1, 1});
    const int version = host.accessibilityVersion();
    EXPECT_TRUE(host.activateAccessibilityElement(1)) << "Clear comes first";
    EXPECT_EQ(document().getColorComponents({4, 4}), ColorComponents::clear);
    // Index 0 and an index past the list activate nothing.
    EXPECT_FALSE(host.activateAccessibilityElement(0));
    EXPECT_FALSE(host.activateAccessibilityElement(1000));

    host.setPresentation(PresentationStyle::expanded, {390, 800});
    host.advanceClock(11.25);
    host.render();
    // Moving the controls must raise the version so the page relists them.
    EXPECT_GT(host.accessibilityVersion(), version) << "the controls moved";
}

// Two fingers pinch the canvas through the window; the first finger's short stroke
// before the second arrived is taken back.
TEST_F(WebExtension, TwoFingersPinchZoomAndLeaveNoDot) {
    const double before = host.app().canvas()->zoomScale();
    const platform::Point a = pixelCentre(6, 8), b = pixelCentre(9, 8);
    auto send = [&](int64_t id, WebTouchPhase phase, platform::Point p, double at) {
        const WebTouchSample sample{p, 0, 0, 0, at};
        host.touch(id, platform::TouchKind::finger, phase, {&sample, 1});
    };
    // The first finger moves 2 points before the second arrives. Both then spread 30 points
    // outward, which reads as a pinch, and row 8 must stay clear.
    send(1, WebTouchPhase::began, a, 11.00);
    send(1, WebTouchPhase::moved, {a.x + 2, a.y}, 11.01);
    send(2, WebTouchPhase::began, b, 11.02);
    send(1, WebTouchPhase::moved, {a.x - 10, a.y}, 11.03);
    send(2, WebTouchPhase::moved, {b.x + 10, b.y}, 11.03);
    send(1, WebTouchPhase::moved, {a.x - 30, a.y}, 11.04);
    send(2, WebTouchPhase::moved, {b.x + 30, b.y}, 11.04);
    send(1, WebTouchPhase::ended, {a.x - 30, a.y}, 11.05);
    send(2, WebTouchPhase::ended, {b.x + 30, b.y}, 11.05);
    // Moving to 12 s runs any timers due before the checks.
    host.advanceClock(12);
    EXPECT_GT(host.app().canvas()->zoomScale(), before * 1.5);
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(document().getColorComponents({x, 8}), ColorComponents::clear) << x;
}

// The device's settings reach the extension: with stylus-only drawing on, once a
// stylus has touched, a finger no longer draws.
TEST_F(WebExtension, StylusOnlyDrawingIgnoresFingersAfterAStylusTouch) {
    // These setters write the shared `SystemSettings`, so the test sets them back at its end.
    host.setStylusOnly(true);
    host.setDoubleTapAction(platform::PencilPreferredAction::showColorPalette);
    EXPECT_EQ(platform::SystemSettings::shared().preferredTapAction,
              platform::PencilPreferredAction::showColorPalette);
    stroke(2, platform::TouchKind::stylus, {pixelCentre(1, 1)});
    // The finger stroke comes after the stylus touch at 12 s, so with stylus-only on it must draw
    // nothing.
    stroke(3, platform::TouchKind::finger, {pixelCentre(6, 6), pixelCentre(7, 6)}, 12.0);
    EXPECT_NE(document().getColorComponents({1, 1}), ColorComponents::clear);
    EXPECT_EQ(document().getColorComponents({6, 6}), ColorComponents::clear);
    host.setStylusOnly(false);
    host.setDoubleTapAction(platform::PencilPreferredAction::switchEraser);
}

TEST_F(WebExtension, AWheelPinchZoomsTheCanvasAboutThePointer) {
    auto canvas = host.app().canvas();
    const double before = canvas->zoomScale();
    const platform::Point at = pixelCentre(4, 4);
    // Scale 1 at the start and 2 after the change doubles the zoom. The pixel under the pointer
    // must stay within half a point of where it was.
    host.zoom(WebGesturePhase::began, 1, at);
    host.zoom(WebGesturePhase::changed, 2, at);
    host.zoom(WebGesturePhase::ended, 2, at);
    EXPECT_DOUBLE_EQ(canvas->zoomScale(), before * 2);
    const platform::Point after = pixelCentre(4, 4);
    EXPECT_NEAR(after.x, at.x, 0.5);
    EXPECT_NEAR(after.y, at.y, 0.5);
}

// The messaging app's side of insertion: the page sees the sticker's bytes and
// description, and its answer completes exactly that insertion, once.
TEST(WebHost, StickersGoToThePageAndThePageCompletesThem) {
    struct Inserted {
        int id;
        std::vector<uint8_t> png;
        std::string description;
    };
    std::vector<Inserted> inserted;
    // Only the insertion callback is given; it records the id, PNG bytes and description the page
    // would receive.
    WebHost host({[&](int id, std::span<const uint8_t> png, std::string_view description) {
                      inserted.push_back({id, {png.begin(), png.end()}, std::string(description)});
                  },
                  {}});
    // A directory per process id. `start` makes it the documents directory and creates it.
    const auto documents = std::filesystem::temp_directory_path() /
                           ("dotloom-web-" + std::to_string(::getpid())) / "Documents";
    host.start({10, 10}, 1, 0, documents);
    ASSERT_EQ(platform::FileManager::shared().documentsDirectory(), documents);
    ASSERT_TRUE(std::filesystem::is_directory(documents));

    const auto file = documents / "Sticker.png";
    const auto image = platform::Image::make(1, 1, {1, 2, 3, 255});
    const auto png = platform::encodePng(*image);
    // The encoding must succeed and the write must report no error.
    ASSERT_TRUE(png && !platform::writeFileAtomically(file, *png));
    auto sticker = std::get<std::shared_ptr<platform::Sticker>>(
        platform::Sticker::make(file, "Custom Sprite"));

    std::vector<std::string> outcomes;
    auto record = [&](std::optional<platform::MessagingError> error) {
        outcomes.push_back(error ? error->reason : "ok");
    };
    // Each insertion gets its own id, and neither completes until the page answers.
    host.conversation()->insertSticker(sticker, record);
    host.conversation()->insertSticker(sticker, record);
    ASSERT_EQ(inserted.size(), 2u);
    EXPECT_EQ(inserted[0].png, *png);
    EXPECT_EQ(inserted[0].description, "Custom Sprite");
    EXPECT_NE(inserted[0].id, inserted[1].id);
    EXPECT_TRUE(outcomes.empty()) << "nothing completes before the page answers";

    // Answers come in reverse order. A second answer for the same id and an unknown id are
    // ignored, so the outcomes follow answer order, once each.
    host.finishInsertion(inserted[1].id, "The sticker could not be shown.");
    host.finishInsertion(inserted[0].id, std::nullopt);
    host.finishInsertion(inserted[0].id, std::nullopt);
    host.finishInsertion(12345, std::nullopt);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"The sticker could not be shown.", "ok"}));
    // Resets the shared documents directory and removes the temporary tree so later tests start
    // clean.
    platform::FileManager::shared().setDocumentsDirectory(std::nullopt);
    std::filesystem::remove_all(documents.parent_path());
}

} // namespace
