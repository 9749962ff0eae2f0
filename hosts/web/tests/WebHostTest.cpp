#include "hosts/web/WebHost.h"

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
        host.render();
        EXPECT_EQ(host.framebuffer().width(), c.pixelWidth);
        EXPECT_EQ(host.framebuffer().height(), c.pixelHeight);
    }
}

TEST(WebHost, RendersTheWindowOnlyWhenItChanged) {
    WebHost host;
    host.start({4, 3}, 2, 0);
    ASSERT_TRUE(host.render());
    EXPECT_FALSE(host.render());
    EXPECT_EQ(host.framebuffer().pixel(0, 0), (Rgba8{0xF2, 0xF2, 0xF7, 0xFF}));

    host.setAppearance(Appearance::light);
    EXPECT_FALSE(host.render()) << "the same pixels are no change";
    host.setAppearance(Appearance::dark);
    EXPECT_TRUE(host.render());
    EXPECT_EQ(host.framebuffer().pixel(7, 5), (Rgba8{0x1C, 0x1C, 0x1E, 0xFF}));

    host.setPresentation(PresentationStyle::expanded, {4, 8});
    EXPECT_EQ(host.presentation(), PresentationStyle::expanded);
    EXPECT_TRUE(host.render());
    EXPECT_EQ(host.framebuffer().height(), 16);
}

// The browser's clock drives the run loop: delayed work fires once its time has
// come in browser time, in order, and never early or twice.
TEST(WebHost, RunLoopClockFollowsTheBrowser) {
    WebHost host;
    host.start({10, 10}, 1, 100.0);
    host.render();
    std::string fired;
    platform::RunLoop::main().dispatchAfter(0.2, [&] { fired += "b"; });
    platform::RunLoop::main().dispatchAfter(0.1, [&] { fired += "a"; });
    EXPECT_DOUBLE_EQ(host.nextTimerDate(), 100.1);

    host.advanceClock(100.05);
    EXPECT_EQ(fired, "");
    host.advanceClock(100.15);
    EXPECT_EQ(fired, "a");
    host.advanceClock(99.0); // a clock that steps back fires nothing new
    EXPECT_EQ(fired, "a");
    host.advanceClock(101.0);
    EXPECT_EQ(fired, "ab");
    EXPECT_TRUE(std::isinf(host.nextTimerDate()));
    EXPECT_DOUBLE_EQ(host.runLoop().now(), 101.0);
}

// A stand-in extension: one view that writes down the touches it gets and one
// labelled control.
struct Recorder : platform::View {
    std::vector<std::string> log;
    void note(const char* what, const platform::TouchSet& touches, const platform::Event* event) {
        const auto& touch = touches.front();
        std::string line = std::string(what) + " kind " +
                           std::to_string(static_cast<int>(touch->kind())) + " at";
        for (const auto& sample : event ? event->coalescedTouches(touch) : platform::TouchSet{})
            line += " " + std::to_string(int(sample->locationInWindow().x)) + "," +
                    std::to_string(int(sample->locationInWindow().y));
        log.push_back(line);
    }
    void touchesBegan(const platform::TouchSet& t, const platform::Event* e) override {
        note("began", t, e);
    }
    void touchesMoved(const platform::TouchSet& t, const platform::Event* e) override {
        note("moved", t, e);
    }
    void touchesEnded(const platform::TouchSet& t, const platform::Event* e) override {
        note("ended", t, e);
    }
    void touchesCancelled(const platform::TouchSet& t, const platform::Event* e) override {
        note("cancelled", t, e);
    }
};

struct Control : platform::View {
    int activations = 0;
    bool accessibilityActivate() override { return ++activations, true; }
};

struct TestExtension : platform::ExtensionViewController {
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<Control> send = std::make_shared<Control>();
    std::vector<std::string> transitions;

    void loadView() override {
        setView(recorder);
        send->setFrame({300, 10, 60, 40});
        send->accessibilityLabel = "Send \"now\"";
        recorder->addSubview(send);
    }
    void willTransition(PresentationStyle style) override {
        transitions.push_back("will " + std::to_string(int(style)) + " at height " +
                              std::to_string(int(view()->bounds().height())));
    }
    void didTransition(PresentationStyle style) override {
        transitions.push_back("did " + std::to_string(int(style)) + " at height " +
                              std::to_string(int(view()->bounds().height())));
    }
};

struct ExtensionFixture : ::testing::Test {
    std::vector<PresentationStyle> requested;
    WebHost host{{{}, [this](PresentationStyle style) { requested.push_back(style); }}};
    std::shared_ptr<TestExtension> extension = std::make_shared<TestExtension>();

    ExtensionFixture() {
        host.start({390, 300}, 2, 10.0);
        host.setExtension(extension);
    }
};

TEST_F(ExtensionFixture, PointerInputArrivesAsTouchesWithTheirSamples) {
    EXPECT_EQ(extension->view()->bounds(), (platform::Rect{0, 0, 390, 300}));
    const WebTouchSample down[] = {{{10, 20}, 0.5, 1.2, 0, 10.0}};
    const WebTouchSample moves[] = {
        {{11, 20}, 0.5, 1.2, 0, 10.01}, {{12, 21}, 0.5, 1.2, 0, 10.02}, {{14, 22}, 0.6, 1.2, 0, 10.03}};
    host.touch(2, platform::TouchKind::stylus, WebTouchPhase::began, down);
    host.touch(2, platform::TouchKind::stylus, WebTouchPhase::moved, moves);
    host.touch(2, platform::TouchKind::stylus, WebTouchPhase::cancelled, {moves + 2, 1});
    host.touch(3, platform::TouchKind::finger, WebTouchPhase::began, down);
    host.touch(3, platform::TouchKind::finger, WebTouchPhase::ended, down);
    EXPECT_EQ(extension->recorder->log,
              (std::vector<std::string>{"began kind 1 at 10,20", "moved kind 1 at 11,20 12,21 14,22",
                                        "cancelled kind 1 at 14,22", "began kind 0 at 10,20",
                                        "ended kind 0 at 10,20"}));
}

TEST_F(ExtensionFixture, PresentationChangesResizeBetweenWillAndDidTransition) {
    extension->requestPresentationStyle(PresentationStyle::expanded);
    EXPECT_EQ(requested, std::vector<PresentationStyle>{PresentationStyle::expanded});
    host.setPresentation(PresentationStyle::expanded, {390, 800});
    EXPECT_EQ(extension->presentationStyle(), PresentationStyle::expanded);
    EXPECT_EQ(extension->transitions,
              (std::vector<std::string>{"will 1 at height 300", "did 1 at height 800"}));
    EXPECT_EQ(extension->activeConversation(), host.conversation());
}

TEST_F(ExtensionFixture, ControlsAreListedForAssistiveTechnologyAndActivate) {
    host.render();
    EXPECT_EQ(host.accessibilityElements(),
              "[{\"id\":1,\"label\":\"Send \\\"now\\\"\",\"x\":300.00,\"y\":10.00,"
              "\"width\":60.00,\"height\":40.00,\"selected\":false}]");
    const int version = host.accessibilityVersion();
    EXPECT_TRUE(host.activateAccessibilityElement(1));
    EXPECT_FALSE(host.activateAccessibilityElement(2));
    EXPECT_EQ(extension->send->activations, 1);

    extension->send->setHidden(true);
    host.resize({390, 300}, 2);
    host.render();
    EXPECT_EQ(host.accessibilityElements(), "[]");
    EXPECT_GT(host.accessibilityVersion(), version);
}

TEST_F(ExtensionFixture, SettingsAreTheSystemSettings) {
    host.setStylusOnly(true);
    host.setDoubleTapAction(platform::PencilPreferredAction::showColorPalette);
    EXPECT_TRUE(platform::SystemSettings::shared().prefersPencilOnlyDrawing);
    EXPECT_EQ(platform::SystemSettings::shared().preferredTapAction,
              platform::PencilPreferredAction::showColorPalette);
    host.setStylusOnly(false);
    host.setDoubleTapAction(platform::PencilPreferredAction::switchEraser);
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
    WebHost host({[&](int id, std::span<const uint8_t> png, std::string_view description) {
                      inserted.push_back({id, {png.begin(), png.end()}, std::string(description)});
                  },
                  {}});
    const auto documents = std::filesystem::temp_directory_path() /
                           ("dotloom-web-" + std::to_string(::getpid())) / "Documents";
    host.start({10, 10}, 1, 0, documents);
    ASSERT_EQ(platform::FileManager::shared().documentsDirectory(), documents);
    ASSERT_TRUE(std::filesystem::is_directory(documents));

    const auto file = documents / "Sticker.png";
    const auto image = platform::Image::make(1, 1, {1, 2, 3, 255});
    const auto png = platform::encodePng(*image);
    ASSERT_TRUE(png && !platform::writeFileAtomically(file, *png));
    auto sticker = std::get<std::shared_ptr<platform::Sticker>>(
        platform::Sticker::make(file, "Custom Sprite"));

    std::vector<std::string> outcomes;
    auto record = [&](std::optional<platform::MessagingError> error) {
        outcomes.push_back(error ? error->reason : "ok");
    };
    host.conversation()->insertSticker(sticker, record);
    host.conversation()->insertSticker(sticker, record);
    ASSERT_EQ(inserted.size(), 2u);
    EXPECT_EQ(inserted[0].png, *png);
    EXPECT_EQ(inserted[0].description, "Custom Sprite");
    EXPECT_NE(inserted[0].id, inserted[1].id);
    EXPECT_TRUE(outcomes.empty()) << "nothing completes before the page answers";

    host.finishInsertion(inserted[1].id, "The sticker could not be shown.");
    host.finishInsertion(inserted[0].id, std::nullopt);
    host.finishInsertion(inserted[0].id, std::nullopt);
    host.finishInsertion(12345, std::nullopt);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"The sticker could not be shown.", "ok"}));
    platform::FileManager::shared().setDocumentsDirectory(std::nullopt);
    std::filesystem::remove_all(documents.parent_path());
}

} // namespace
