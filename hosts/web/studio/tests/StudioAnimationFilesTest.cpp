/*
 * Tests the page's file round trips: documents and timelapses saved and restored, animated PNGs
 * opened as one undo step, enlarged and timelapse exports, and the frame fields of the state JSON.
 * Each test installs a run loop on a manual clock as the main loop. Hosts are built on a 320 × 320
 * canvas with the dl16 palette and a 5 × 3 sprite. Taps are began/ended pairs with the loop
 * advanced between them, so every test depends on SetUp having run first.
 */
#include "hosts/web/studio/StudioAnimationFiles.h"

#include "hosts/studio/StudioTimelapse.h"
#include "hosts/web/studio/StudioFileIO.h"
#include "hosts/web/studio/StudioState.h"
#include "platform/animation/Apng.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Png.h"

#include <gtest/gtest.h>

#include <cstring>

namespace dotloom {
namespace {

// Compares sizes, then the whole buffer as one block of bytesPerRow × height bytes from pixel 0,0.
bool samePixels(const platform::Image& a, const platform::Image& b) {
    return a.width() == b.width() && a.height() == b.height() &&
           std::memcmp(a.pixel(0, 0), b.pixel(0, 0), size_t(a.bytesPerRow() * a.height())) == 0;
}

class StudioAnimationFilesTest : public ::testing::Test {
  protected:
    // The main loop is set per test and cleared after it.
    void SetUp() override { platform::RunLoop::setMain(loop); }
    void TearDown() override { platform::RunLoop::setMain(nullptr); }

    std::unique_ptr<StudioHost> makeHost() {
        auto host = std::make_unique<StudioHost>(
            StudioHost::Options{{320, 320}, 2, platform::Appearance::light, {5, 3}, "dl16"});
        host->start();
        // Advancing 0.2 s lets work start put on the loop run before the test acts.
        loop->advance(0.2);
        return host;
    }

    void tap(StudioHost& host, int64_t x, int64_t y) {
        const auto at = host.windowPointOfPixel(x, y);
        // A began then an ended at the same window point, each followed by 0.1 s on the clock.
        for (auto phase : {platform::InputPhase::began, platform::InputPhase::ended}) {
            host.sendInput({nextId, platform::TouchKind::finger, phase, at, std::nullopt, 0, {}});
            loop->advance(0.1);
        }
        // Each tap gets a fresh pointer id.
        ++nextId;
    }

    // Three frames of 5 × 3, each with its own dot and duration.
    std::unique_ptr<StudioHost> threeFrames() {
        // Traced: frame 0 has a dot at 0,0 and 40 ms; frame 1 is added at the default 125 ms with
        // a dot at 2,1; frame 2 duplicates it, adds a dot at 4,2 and is set to 65535 ms and left
        // current.
        auto host = makeHost();
        tap(*host, 0, 0);
        host->setFrameDuration(40);
        host->addFrame();
        host->setColor("#FF000080"); // translucent, kept exactly
        tap(*host, 2, 1);
        host->duplicateFrame();
        tap(*host, 4, 2);
        host->setFrameDuration(65535);
        return host;
    }

    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    std::shared_ptr<platform::RunLoop> loop = std::make_shared<platform::RunLoop>(clock);
    int64_t nextId = 1;
};

// What a page keeps comes back frame for frame, with durations, an empty history
// and the timelapse untouched.
TEST_F(StudioAnimationFilesTest, DocumentAndTimelapseRoundTrip) {
    auto host = threeFrames();
    std::string error;
    const auto document = documentFile(*host, error);
    // Both files come from the same host before anything is restored.
    const auto timelapse = timelapseFile(*host, error);
    ASSERT_TRUE(document && timelapse) << error;

    auto restored = makeHost();
    ASSERT_TRUE(restoreDocumentFile(*restored, *document));
    ASSERT_TRUE(restoreTimelapseFile(*restored, *timelapse));
    ASSERT_EQ(restored->frameCount(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(samePixels(*restored->frameImage(i), *host->frameImage(i))) << i;
        EXPECT_EQ(restored->frameDuration(i), host->frameDuration(i)) << i;
    }
    EXPECT_EQ(restored->frameDuration(0), 40);
    // A restored document carries no undo history.
    EXPECT_FALSE(restored->canUndo());
    ASSERT_EQ(restored->timelapse().size(), host->timelapse().size());
    for (size_t i = 0; i < host->timelapse().size(); ++i)
        EXPECT_TRUE(
            samePixels(*restored->timelapse().pictures()[i], *host->timelapse().pictures()[i]))
            << i;

    // A still PNG is one frame of the default duration; anything else changes nothing.
    const auto still = platform::encodePng(*host->frameImage(1));
    // A still PNG replaces all three frames with one at the default duration.
    ASSERT_TRUE(restoreDocumentFile(*restored, *still));
    EXPECT_EQ(restored->frameCount(), 1u);
    EXPECT_EQ(restored->frameDuration(0), StudioHost::defaultFrameDuration);
    // Starts like a PNG signature but is not a PNG; both restores must refuse and leave frames and
    // timelapse as they were.
    const std::vector<uint8_t> junk{0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(restoreDocumentFile(*restored, junk));
    EXPECT_FALSE(restoreTimelapseFile(*restored, junk));
    EXPECT_EQ(restored->frameCount(), 1u);
    EXPECT_EQ(restored->timelapse().size(), host->timelapse().size());

    // Nothing recorded yet: no timelapse file, and a reason.
    auto fresh = makeHost();
    // A fresh host has recorded nothing yet.
    EXPECT_FALSE(timelapseFile(*fresh, error));
    EXPECT_FALSE(error.empty());
}

// Opening an animated PNG is one "Open" step that brings in every frame.
TEST_F(StudioAnimationFilesTest, OpeningAnAnimatedPngAndExporting) {
    auto source = threeFrames();
    std::string error;
    const auto apng = studioAnimationPng(*source, StudioAnimationKind::frames, 1, error);
    ASSERT_TRUE(apng) << error;
    auto host = makeHost();
    // openPng returns an empty message on success.
    EXPECT_EQ(openPng(*host, *apng), "");
    EXPECT_EQ(host->frameCount(), 3u);
    EXPECT_EQ(host->undoNames(), (std::vector<std::string>{"Open"}));
    // One undo takes the whole open back to the single starting frame.
    host->undo();
    EXPECT_EQ(host->frameCount(), 1u);

    // Enlarged frames keep hard edges; the page reads them with their durations.
    const auto big = studioAnimation(*source, StudioAnimationKind::frames, 3, error);
    ASSERT_TRUE(big);
    // 5 pixels wide at scale 3 gives 15.
    EXPECT_EQ(big->width(), 15);
    EXPECT_EQ(big->frames[2].durationMs, 65535);
    EXPECT_TRUE(
        samePixels(*big->frames[1].image, *platform::enlargedImage(*source->frameImage(1), 3)));
    // Scale 21 is past the allowed 1…20 and is refused.
    EXPECT_FALSE(studioAnimation(*source, StudioAnimationKind::frames, 21, error));
    const auto timelapse = studioAnimation(*source, StudioAnimationKind::timelapse, 1, error);
    ASSERT_TRUE(timelapse);
    // The timelapse export has one frame more than the pictures recorded.
    EXPECT_EQ(timelapse->frames.size(), source->timelapse().size() + 1);

    const std::string state = studioStateJson(*source);
    // The durations traced in threeFrames, with frame 2 current and both onion skins off.
    EXPECT_NE(state.find("\"frames\":[{\"duration\":40},{\"duration\":125},{\"duration\":65535}]"
                         ",\"frame\":2,\"onionSkin\":{\"previous\":false,\"next\":false}"),
              std::string::npos)
        << state;
    EXPECT_NE(state.find("\"timelapseFrames\":" + std::to_string(source->timelapse().size())),
              std::string::npos);
}

} // namespace
} // namespace dotloom
