/*
 * Shared helpers for the pack tests. They draw small BGRA sprites, wrap them as still or moving
 * animations, and build full packs through buildPack with the native encoder. They also find a
 * pack file by path and edit its JSON in place. A missing file is recorded as a test failure
 * rather than thrown.
 */
#pragma once

#include "stickers/PackWriter.h"
#include "stickers/native/NativeStickerCodecs.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

// Sprites and packs made through the real encoders, for the pack tests.
namespace dotloom::stickers::test {

// A 16 × 16 sprite: a coloured square with a clear border, `shade` varying it.
inline platform::ImageRef sprite(uint8_t shade, int64_t side = 16) {
    // All bytes start at zero, so the 2-pixel border stays fully transparent.
    std::vector<uint8_t> bgra(size_t(side * side * 4), 0);
    for (int64_t y = 2; y < side - 2; ++y)
        for (int64_t x = 2; x < side - 2; ++x) {
            uint8_t* p = bgra.data() + (y * side + x) * 4;
            // Blue takes the shade, green rises with x and red with y, so each sprite and each
            // frame differ. At side 16, x*16 and y*16 stay below 256.
            p[0] = shade;
            p[1] = uint8_t(x * 16);
            p[2] = uint8_t(y * 16);
            p[3] = 255;
        }
    return platform::Image::make(side, side, std::move(bgra));
}

inline platform::Animation still(uint8_t shade) {
    // One frame with a duration of 0 ms marks a still.
    return {{{sprite(shade), 0}}};
}

inline platform::Animation moving(std::vector<int> durations) {
    platform::Animation animation;
    for (size_t i = 0; i < durations.size(); ++i)
        animation.frames.push_back({sprite(uint8_t(40 * i)), durations[i]});
    return animation;
}

inline PackFiles makePack(StickerTarget target, std::vector<platform::Animation> sprites,
                          std::vector<std::string> emoji = {"😀"}) {
    // The title "Cat Moods" gives the pack folder "cat_moods", which the tests use in their paths.
    PackRequest request{target, "Cat Moods", "Dotloom Tests", {}, std::nullopt};
    for (size_t i = 0; i < sprites.size(); ++i)
        request.stickers.push_back({sprites[i], emoji, "sprite" + std::to_string(i + 1)});
    const PackResult result = buildPack(request, NativeStickerEncoder());
    EXPECT_EQ(result.error, "");
    return result.files;
}

inline PackFile* fileNamed(PackFiles& files, const std::string& path) {
    for (PackFile& file : files)
        if (file.path == path) return &file;
    // The failure is recorded and nullptr is returned, so a caller that dereferences it will crash
    // after the report.
    ADD_FAILURE() << "no " << path << " in the pack";
    return nullptr;
}

inline nlohmann::json jsonOf(const PackFile& file) {
    return nlohmann::json::parse(file.bytes.begin(), file.bytes.end());
}

// Edits a JSON file of the pack in place.
inline void editJson(PackFiles& files, const std::string& path,
                     const std::function<void(nlohmann::json&)>& edit) {
    PackFile* file = fileNamed(files, path);
    nlohmann::json value = jsonOf(*file);
    edit(value);
    // The edited value is written back as compact JSON, replacing the file's bytes entirely.
    const std::string text = value.dump();
    file->bytes.assign(text.begin(), text.end());
}

} // namespace dotloom::stickers::test
