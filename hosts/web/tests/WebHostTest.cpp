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

namespace {

TEST(WebHost, FramebufferCoversTheAreaAtTheDevicePixelRatio) {
    struct Case {
        double width, height, ratio;
        int pixelWidth, pixelHeight;
    };
    const Case cases[] = {
        {390, 300, 2, 780, 600},  {100.4, 50.6, 1.5, 151, 76}, {0, 0, 1, 1, 1},
        {NAN, 10, 1, 1, 10},      {1e9, 1, 1, 8192, 1},        {20, 10, 0, 20, 10},
        {20, 10, -3, 20, 10},     {20, 10, INFINITY, 20, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " @ " +
                     std::to_string(c.ratio));
        WebHost host;
        host.start({c.width, c.height}, c.ratio, 0);
        EXPECT_EQ(host.framebufferWidth(), c.pixelWidth);
        EXPECT_EQ(host.framebufferHeight(), c.pixelHeight);
        EXPECT_EQ(host.framebuffer().size(), std::size_t(c.pixelWidth) * c.pixelHeight * 4);
    }
}

TEST(WebHost, RendersOnlyWhenSomethingChanged) {
    WebHost host;
    host.start({4, 3}, 1, 0);
    ASSERT_TRUE(host.render());
    EXPECT_FALSE(host.render());
    const auto light = host.framebuffer();

    host.setAppearance(Appearance::light);
    EXPECT_FALSE(host.render());
    host.setAppearance(Appearance::dark);
    EXPECT_TRUE(host.render());
    EXPECT_NE(host.framebuffer(), light);
    EXPECT_EQ(host.framebuffer()[3], 0xFF) << "the window is opaque";

    host.setPresentation(platform::PresentationStyle::expanded, {4, 8});
    EXPECT_EQ(host.presentation(), platform::PresentationStyle::expanded);
    EXPECT_TRUE(host.render());
    EXPECT_EQ(host.framebufferHeight(), 8);
}

// The browser's clock drives the run loop: delayed work fires once its time has
// come in browser time, in order, and never early or twice.
TEST(WebHost, RunLoopClockFollowsTheBrowser) {
    WebHost host;
    host.start({10, 10}, 1, 100.0);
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

} // namespace

namespace {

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
    std::filesystem::remove_all(documents.parent_path());
}

} // namespace
