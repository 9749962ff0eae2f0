/*
 * Builds the sheet's JSON map with nlohmann's ordered_json, so keys appear in the order they are
 * written. Each frame's rectangle comes from the packed SpriteSheet. Every frame is reported
 * untrimmed and unrotated, and its source size equals its rectangle on the sheet.
 */
#include "hosts/cli/SheetMap.h"

#include "hosts/cli/Version.h"

#include <nlohmann/json.hpp>

namespace dotloom::cli {

namespace {

nlohmann::ordered_json rect(const SheetFrame& f) {
    return {{"x", f.x}, {"y", f.y}, {"w", f.width}, {"h", f.height}};
}

nlohmann::ordered_json size(int64_t width, int64_t height) {
    return {{"w", width}, {"h", height}};
}

} // namespace

std::string sheetMapJson(const SpriteSheet& sheet, const std::vector<std::string>& names,
                         const std::string& image, int64_t scale) {
    nlohmann::ordered_json frames = nlohmann::ordered_json::array();
    // The loop runs over names, so the sheet must hold at least as many frames as there are names;
    // frame i is given names[i].
    for (size_t i = 0; i < names.size(); ++i) {
        const SheetFrame& f = sheet.frames()[i];
        // spriteSourceSize is the whole frame at 0,0, because nothing is trimmed.
        frames.push_back({{"filename", names[i]},
                          {"frame", rect(f)},
                          {"rotated", false},
                          {"trimmed", false},
                          {"spriteSourceSize", rect({0, 0, f.width, f.height})},
                          {"sourceSize", size(f.width, f.height)}});
    }
    // The meta size is the whole sheet picture, padding and scale included, not the sum of the
    // frames.
    const auto& picture = *sheet.picture();
    // Engines read the scale as text, as most packers write it.
    const nlohmann::ordered_json meta{{"app", "dotloom"},
                                      {"version", version},
                                      {"image", image},
                                      {"format", "RGBA8888"},
                                      {"size", size(picture.width(), picture.height())},
                                      {"scale", std::to_string(scale)}};
    // A file name need not be UTF-8; JSON must be, so such bytes become U+FFFD.
    return nlohmann::ordered_json{{"frames", frames}, {"meta", meta}}.dump(
               2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) +
           "\n";
}

} // namespace dotloom::cli
