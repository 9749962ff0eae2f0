#pragma once

#include "platform/animation/Animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Frame sets shared by the animated-file tests: pictures written as rows of
// characters, each a colour from a small key.
namespace platform::test {

// '.' clear; 'r' 'g' 'b' 'k' 'w' opaque; 'h' a half-transparent red.
inline ImageRef picture(const std::vector<std::string>& rows) {
    std::vector<uint8_t> bgra;
    for (const std::string& row : rows)
        for (char c : row) {
            switch (c) {
            case 'r':
                bgra.insert(bgra.end(), {0x20, 0x30, 0xE0, 255});
                break;
            case 'g':
                bgra.insert(bgra.end(), {0x10, 0xC0, 0x40, 255});
                break;
            case 'b':
                bgra.insert(bgra.end(), {0xF0, 0x50, 0x11, 255});
                break;
            case 'k':
                bgra.insert(bgra.end(), {0, 0, 0, 255});
                break;
            case 'w':
                bgra.insert(bgra.end(), {255, 255, 255, 255});
                break;
            case 'h':
                bgra.insert(bgra.end(), {0x20, 0x30, 0xE0, 128});
                break;
            default:
                bgra.insert(bgra.end(), {0, 0, 0, 0});
                break;
            }
        }
    return Image::make(int64_t(rows.front().size()), int64_t(rows.size()), std::move(bgra));
}

struct FrameSet {
    std::string name;
    Animation animation;
};

// Pictures whose fully clear pixels are all zero and whose alpha is 0 or 255, so
// every format can carry them exactly.
inline std::vector<FrameSet> frameSets() {
    return {
        {"one 1x1 frame", {{{picture({"r"}), 125}}}},
        {"a clear 1x1 frame", {{{picture({"."}), 40}}}},
        {"blinking 7x3 with clear pixels",
         {{{picture({"..rrr..", ".k.r.k.", "..rrr.."}), 500},
           {picture({"..rrr..", ".-.r.-.", "..rrr.."}), 120},
           {picture({"..ggg..", "bk.r.kb", "......."}), 60000},
           {picture({".......", ".......", "......."}), 10}}}},
        {"moving 4x4",
         {{{picture({"w...", ".w..", "..w.", "...w"}), 100},
           {picture({"...w", "..w.", ".w..", "w..."}), 200}}}},
    };
}

inline std::vector<uint8_t> bytesOf(const Image& image) {
    return {image.bytes().begin(), image.bytes().end()};
}

// Every frame of `got` has the pixels of the same frame of `want` enlarged
// `scale` times.
inline void expectSameFrames(const Animation& got, const Animation& want, int scale) {
    ASSERT_EQ(got.frames.size(), want.frames.size());
    for (size_t i = 0; i < want.frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        const ImageRef expected = enlargedImage(*want.frames[i].image, scale);
        ASSERT_EQ(got.frames[i].image->width(), expected->width());
        ASSERT_EQ(got.frames[i].image->height(), expected->height());
        EXPECT_EQ(bytesOf(*got.frames[i].image), bytesOf(*expected));
    }
}

} // namespace platform::test
