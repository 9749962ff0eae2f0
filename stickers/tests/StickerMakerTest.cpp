/*
 * Checks the steps that turn a picture into a sticker file. chooseFormat maps a target, a file
 * extension and whether the picture moves to a format or an error message. timingProblem checks
 * each frame's duration and the total against the target's limits. makeSticker encodes through a
 * StickerEncoder and retries at the strongest effort when the file is over the byte limit.
 * SizedEncoder returns files of preset sizes and logs each effort it is asked for, so tests can
 * count the attempts.
 */
#include "stickers/StickerMaker.h"

#include <gtest/gtest.h>

using namespace dotloom::stickers;

namespace {

// Every frame shares one clear 16x16 image, and only the durations differ, which is all the timing
// and size checks read.
platform::Animation frames(std::vector<int> durations) {
    const platform::ImageRef image =
        platform::Image::make(16, 16, std::vector<uint8_t>(16 * 16 * 4));
    platform::Animation animation;
    for (int ms : durations)
        animation.frames.push_back({image, ms});
    return animation;
}

// Writes files of a set size for each effort, counting its calls.
class SizedEncoder : public StickerEncoder {
  public:
    // standard and strongest are the byte counts returned for each effort. Setting stronger to
    // false makes the encoder report no stronger settings.
    SizedEncoder(size_t standard, size_t strongest, bool stronger = true)
        : standard_(standard), strongest_(strongest), stronger_(stronger) {}
    // This is mutable so that the const encode can record each call.
    mutable std::vector<EncodeEffort> calls;

    bool canWrite(StickerFormat) const override { return true; }
    bool hasStrongerSettings(StickerFormat) const override { return stronger_; }
    platform::AnimationEncodeResult encode(StickerFormat, const platform::Animation& picture,
                                           EncodeEffort effort) const override {
        calls.push_back(effort);
        EXPECT_GT(picture.width(), 16); // fitted before encoding
        // Returns zero bytes of the chosen length and an empty error, since only the size is
        // checked.
        return {std::vector<uint8_t>(effort == EncodeEffort::standard ? standard_ : strongest_),
                {}};
    }

  private:
    size_t standard_, strongest_;
    bool stronger_;
};

} // namespace

TEST(StickerMaker, ChoosesTheFormatByExtensionAmongTheTargets) {
    // The extension matches regardless of case (.WEBP). For signal, animated .png and .apng both
    // give apng. A name without an extension gets the target's list of accepted formats.
    const struct {
        StickerTarget target;
        const char* file;
        bool animated;
        std::optional<StickerFormat> want;
        const char* error;
    } cases[] = {
        {StickerTarget::telegram, "a.png", false, StickerFormat::png, ""},
        {StickerTarget::telegram, "a.WEBP", false, StickerFormat::webp, ""},
        {StickerTarget::telegram, "a.webm", true, StickerFormat::webm, ""},
        {StickerTarget::telegram, "a.webp", true, std::nullopt,
         "telegram takes animated stickers as .webm files"},
        {StickerTarget::telegram, "a.webm", false, std::nullopt,
         "telegram takes still stickers as .png or .webp files"},
        {StickerTarget::whatsapp, "a.webp", true, StickerFormat::animatedWebp, ""},
        {StickerTarget::whatsapp, "a.png", false, std::nullopt,
         "whatsapp takes still stickers as .webp files"},
        {StickerTarget::signal, "a.png", true, StickerFormat::apng, ""},
        {StickerTarget::signal, "a.apng", true, StickerFormat::apng, ""},
        {StickerTarget::discord, "a.gif", true, std::nullopt,
         "discord takes animated stickers as .png files"},
        {StickerTarget::slack, "a.gif", true, StickerFormat::gif, ""},
        {StickerTarget::discordEmoji, "a.gif", false, StickerFormat::gif, ""},
        {StickerTarget::slack, "a", false, std::nullopt,
         "slack takes still stickers as .png or .gif files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.target)) + " " + c.file);
        const FormatChoice choice = chooseFormat(stickerRules(c.target), c.file, c.animated);
        EXPECT_EQ(choice.format, c.want);
        EXPECT_EQ(choice.error, c.error);
    }
}

TEST(StickerMaker, RefusesAnimationsOutsideTheTargetsTiming) {
    const struct {
        StickerTarget target;
        std::vector<int> durations;
        const char* error;
    } cases[] = {
        {StickerTarget::telegram, {1000, 1000, 1000}, ""},
        {StickerTarget::telegram,
         {1000, 1000, 1001},
         "the animation lasts 3.001 s; telegram allows at most 3 s"},
        {StickerTarget::telegram, {34, 34}, ""},
        {StickerTarget::telegram,
         {100, 33},
         "frame 2 lasts 33 ms; telegram allows at most 30 frames a second (34 ms a frame)"},
        {StickerTarget::whatsapp,
         {8, 9990, 2},
         "frame 3 lasts 2 ms; whatsapp allows at least 8 ms a frame"},
        {StickerTarget::whatsapp,
         {5000, 5001},
         "the animation lasts 10.001 s; whatsapp allows at most 10 s"},
        {StickerTarget::discord,
         {2500, 2501},
         "the animation lasts 5.001 s; discord allows at most 5 s"},
        {StickerTarget::signal,
         {60000, 0},
         "frame 2 lasts 0 ms; signal allows at least 1 ms a frame"},
    };
    for (const auto& c : cases) {
        // The expected error labels each case; it is empty for the cases that pass.
        SCOPED_TRACE(c.error);
        const auto problem = timingProblem(frames(c.durations), stickerRules(c.target));
        // value_or("") makes "no problem" compare equal to an empty expected error.
        EXPECT_EQ(problem.value_or(""), c.error);
    }
}

// Over the limit, the strongest settings are tried once; a file still over it is
// refused with its size and the limit.
TEST(StickerMaker, RetriesWithStrongerSettingsBeforeRefusingOverTheByteLimit) {
    const StickerRules& rules = stickerRules(StickerTarget::whatsapp);
    const platform::Animation still = frames({0});

    // Exactly 100000 bytes is within whatsapp's limit, so only one standard encode happens.
    SizedEncoder small(100000, 1);
    EXPECT_EQ(makeSticker(still, rules, StickerFormat::webp, small).bytes.size(), 100000u);
    EXPECT_EQ(small.calls, std::vector<EncodeEffort>{EncodeEffort::standard});

    // One byte over triggers the strongest attempt. Its 99000 bytes fit, and the result is marked
    // strongest.
    SizedEncoder shrinks(100001, 99000);
    const StickerFile retried = makeSticker(still, rules, StickerFormat::webp, shrinks);
    EXPECT_EQ(retried.error, "");
    EXPECT_TRUE(retried.strongest);
    EXPECT_EQ(retried.bytes.size(), 99000u);

    // When the strongest file is still over, the message quotes its size (150000), not the
    // standard one.
    SizedEncoder large(200000, 150000);
    EXPECT_EQ(makeSticker(still, rules, StickerFormat::webp, large).error,
              "the WebP file is 150000 bytes, over whatsapp's limit of 100 KB (100000 bytes), even "
              "at its strongest settings");

    // With no stronger settings there is one call only, and the message drops "even at its
    // strongest settings". The limit is 256*1024 = 262144 bytes.
    SizedEncoder gif(300000, 0, false);
    EXPECT_EQ(makeSticker(frames({100, 100}), stickerRules(StickerTarget::discordEmoji),
                          StickerFormat::gif, gif)
                  .error,
              "the GIF file is 300000 bytes, over discord-emoji's limit of 256 KiB (262144 bytes)");
    EXPECT_EQ(gif.calls.size(), 1u);
}
