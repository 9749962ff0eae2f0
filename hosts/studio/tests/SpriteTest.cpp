/*
 * Tests Sprite's frame list. A tiny word script drives edits on a blank 3 × 1 sprite and renders
 * each frame's painted pixels, its duration and the current frame as text, listing refused words
 * first. Other tests check that copies share frame objects and count only bytes the other copy
 * lacks. fromAnimation must reject mismatched sizes and replace zero durations.
 */
#include "hosts/studio/Sprite.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace dotloom {
namespace {

// A 3 x 1 sprite read as "frame rows": each frame's pixels ("#.." = pixel 0
// painted) and its duration, the current frame in brackets.
std::string shown(const Sprite& sprite) {
    std::string text;
    for (size_t i = 0; i < sprite.frameCount(); ++i) {
        const auto& entry = sprite.entry(i);
        std::string row;
        for (int64_t x = 0; x < entry.frame->context->width(); ++x)
            row += entry.frame->context->data()[x * 4 + 3] ? '#' : '.';
        row += ":" + std::to_string(entry.durationMs);
        text += (i ? " " : "") + (i == sprite.current() ? "[" + row + "]" : row);
    }
    return text;
}

void paint(Sprite& sprite, int64_t x) {
    // Setting only opacity is enough for shown to see the pixel as painted.
    sprite.currentFrame()->context->data()[x * 4 + 3] = 255;
}

// Words: add, dup, del, sel I, move A B, dur MS, paint X; a word that is refused
// is written "!word".
std::string play(const std::string& script) {
    Sprite sprite = *Sprite::blank(3, 1);
    std::istringstream words(script);
    std::string word, refused;
    while (words >> word) {
        bool done = true;
        // Operands reset to 0 per word; paint leaves done true, so it is never reported as
        // refused.
        size_t a = 0, b = 0;
        if (word == "add")
            done = sprite.addFrame();
        else if (word == "dup")
            done = sprite.duplicateFrame();
        else if (word == "del")
            done = sprite.deleteFrame();
        else if (word == "sel")
            words >> a, done = sprite.selectFrame(a);
        else if (word == "move")
            words >> a >> b, done = sprite.moveFrame(a, b);
        else if (word == "dur")
            words >> a, done = sprite.setFrameDuration(int(a));
        else if (word == "paint")
            words >> a, paint(sprite, int64_t(a));
        if (!done) refused += "!" + word + " ";
    }
    return refused + shown(sprite);
}

TEST(Sprite, FrameEditsAndRefusals) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "[...:125]"},
        {"paint 0 add", "#..:125 [...:125]"},
        {"paint 0 dur 300 dup paint 1", "#..:300 [##.:300]"},
        {"add add sel 0 del", "[...:125] ...:125"},
        {"add add del", "...:125 [...:125]"},
        {"del", "!del [...:125]"},
        {"paint 0 add paint 1 add paint 2 sel 2 move 2 0", "[..#:125] #..:125 .#.:125"},
        {"paint 0 add move 0 1", "[...:125] #..:125"},
        {"add sel 2 move 1 1 dur 0 dur 65536 dur 65535",
         "!sel !move !dur !dur ...:125 [...:65535]"},
    };
    for (const auto& [script, expected] : cases)
        EXPECT_EQ(play(script), expected) << script;
}

// Copies share the frames: a list kept by a history step costs only the frames
// that the present list no longer holds.
TEST(Sprite, CopiesShareFramesAndCountWhatOnlyOneHolds) {
    Sprite before = *Sprite::blank(4, 4);
    Sprite after = before;
    ASSERT_TRUE(after.duplicateFrame());
    // Every frame of before is still held by after, so nothing is counted; the duplicate adds 4 *
    // 4 * 4 = 64 bytes in the other direction.
    EXPECT_EQ(before.bytesNotIn(after), 0u);
    EXPECT_EQ(after.bytesNotIn(before), 4u * 4 * 4);
    EXPECT_EQ(after.entry(0).frame, before.entry(0).frame);
    EXPECT_EQ(after.indexOf(after.currentFrame()->id), 1u);
    // The duplicate's id does not exist in before, so the lookup comes back empty.
    EXPECT_FALSE(before.indexOf(after.currentFrame()->id));
}

TEST(Sprite, FromAnimationChecksSizesAndDurations) {
    auto image = [](int64_t w, int64_t h) {
        return platform::Image::make(w, h, std::vector<uint8_t>(size_t(w * h * 4), 7));
    };
    platform::Animation animation;
    animation.frames = {{image(2, 3), 40}, {image(2, 3), 0}};
    const auto sprite = Sprite::fromAnimation(animation);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->size(), (PixelSize{2, 3}));
    EXPECT_EQ(sprite->entry(0).durationMs, 40);
    // A zero duration is replaced by the default rather than refused.
    EXPECT_EQ(sprite->entry(1).durationMs, Sprite::defaultFrameDuration);
    EXPECT_EQ(sprite->animation().frames[1].image->pixel(1, 2)[0], 7);

    animation.frames.push_back({image(3, 3), 40});
    // A 3 × 3 frame among 2 × 3 frames is refused, as are an empty animation and sizes outside 1
    // to 256.
    EXPECT_FALSE(Sprite::fromAnimation(animation));
    EXPECT_FALSE(Sprite::fromAnimation({}));
    EXPECT_FALSE(Sprite::blank(257, 1));
    EXPECT_FALSE(Sprite::blank(1, 0));
}

} // namespace
} // namespace dotloom
