/*
 * Builds the JSON object the Studio page's chrome reads by concatenating fields from one
 * StudioHost in a fixed order. Small helpers write colours as RRGGBBAA hex and string arrays
 * through appendJsonString. They also map the current palette to a script key by comparing it with
 * a static list that must stay in step with StudioHost::builtInPaletteNames(). Nothing is cached
 * here, so each call reads the host afresh and returns a new string.
 */
#include "hosts/web/studio/StudioState.h"

#include "hosts/studio/StudioTimelapse.h"
#include "hosts/web/JsonText.h"

#include <cstdio>
#include <vector>

namespace dotloom {

namespace {

// Writes the items as a JSON array of strings, and an empty vector gives "[]"; quoting and
// escaping are left to appendJsonString.
void appendList(std::string& out, const std::vector<std::string>& items) {
    out += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ',';
        appendJsonString(out, items[i]);
    }
    out += ']';
}

// Keeps the input order, so recent colours stay most recent first and palette colours keep the
// palette's order.
std::vector<std::string> hexList(const std::vector<ColorComponents>& colors) {
    std::vector<std::string> hexes;
    hexes.reserve(colors.size());
    for (const auto& color : colors)
        hexes.push_back(hexOf(color));
    return hexes;
}

// The built-in palettes in the order of StudioHost::builtInPaletteNames().
const std::vector<PaletteRef>& builtInPalettes() {
    // Built once on first use; paletteKey matches against it by index, so this order must match
    // builtInPaletteNames() entry for entry.
    static const std::vector<PaletteRef> palettes{Palette::dl16(), Palette::rrggbb(),
                                                  Palette::hhhhssbb(), Palette::rrrgggbb()};
    return palettes;
}

// A built-in palette by the name scripts use ("dl16"); a picture's by its own name.
std::string paletteKey(const StudioHost& studio) {
    const PaletteRef& palette = studio.palette();
    // With no palette the key is empty, written as "".
    if (!palette) return {};
    const auto& names = StudioHost::builtInPaletteNames();
    // The loop stops at the shorter of the two lists; a palette equal to none of the built-ins
    // falls through to its own name.
    for (std::size_t i = 0; i < names.size() && i < builtInPalettes().size(); ++i)
        if (palette == builtInPalettes()[i]) return names[i];
    return palette->name();
}

// Bare JSON literals, written without quotes by the callers.
const char* flag(bool on) {
    return on ? "true" : "false";
}

} // namespace

std::string hexOf(const ColorComponents& color) {
    // Eight hex digits and the terminating NUL, uppercase, in red, green, blue, opacity order:
    // opaque pure red gives "FF0000FF".
    char text[9];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", color.red, color.green, color.blue,
                  color.opacity);
    return text;
}

std::string studioStateJson(const StudioHost& studio) {
    std::string json = "{\"version\":" + std::to_string(studio.version());
    json += ",\"tool\":\"";
    json += studioToolName(studio.tool());
    const auto width = studio.brushWidth();
    // A tool without a brush width gives an empty optional, written as JSON null.
    json += "\",\"width\":" + (width ? std::to_string(*width) : std::string("null"));
    json += ",\"color\":\"" + hexOf(studio.color()) + "\"";
    json += ",\"highlight\":\"" + hexOf(studio.highlightColor()) + "\"";
    json += ",\"shadow\":\"" + hexOf(studio.shadowColor()) + "\"";
    json += ",\"recent\":";
    appendList(json, hexList(studio.recentColors()));
    json += ",\"palette\":";
    appendJsonString(json, paletteKey(studio));
    json += ",\"paletteTitle\":";
    // The display name, even for a built-in whose "palette" entry above carries the script key
    // instead.
    appendJsonString(json, studio.palette() ? studio.palette()->name() : std::string());
    json += ",\"builtInPalettes\":";
    appendList(json, StudioHost::builtInPaletteNames());
    std::vector<std::string> titles;
    for (const auto& palette : builtInPalettes())
        titles.push_back(palette->name());
    json += ",\"builtInPaletteTitles\":";
    appendList(json, titles);
    json += ",\"paletteColors\":";
    appendList(json,
               studio.palette() ? hexList(studio.palette()->colors()) : std::vector<std::string>());
    json += std::string(",\"toggles\":{\"verticalSymmetry\":") + flag(studio.verticalSymmetry()) +
            ",\"horizontalSymmetry\":" + flag(studio.horizontalSymmetry()) +
            ",\"checkered\":" + flag(studio.checkered()) +
            ",\"fillPaths\":" + flag(studio.fillPaths()) +
            ",\"pixelGrid\":" + flag(studio.pixelGrid()) +
            ",\"tileGrid\":" + flag(studio.tileGrid()) + "}";
    json += ",\"zoom\":" + jsonNumber(studio.pointsPerPixel());
    const platform::Point first = studio.windowPointOfPixel(0, 0);
    json += ",\"firstPixel\":[" + jsonNumber(first.x) + "," + jsonNumber(first.y) + "]";
    const PixelSize sprite = studio.spriteSize();
    json +=
        ",\"sprite\":[" + std::to_string(sprite.width) + "," + std::to_string(sprite.height) + "]";
    json += ",\"frames\":[";
    // One object per frame, with a comma before all but the first; zero frames give "frames":[].
    for (std::size_t i = 0; i < studio.frameCount(); ++i)
        json += (i > 0 ? ",{\"duration\":" : "{\"duration\":") +
                std::to_string(studio.frameDuration(i)) + "}";
    json += "],\"frame\":" + std::to_string(studio.currentFrame());
    json += std::string(",\"onionSkin\":{\"previous\":") + flag(studio.onionSkinPrevious()) +
            ",\"next\":" + flag(studio.onionSkinNext()) + "}";
    // Only the count of recorded pictures goes out, not the pictures.
    json += ",\"timelapseFrames\":" + std::to_string(studio.timelapse().size());
    json += ",\"undo\":";
    appendList(json, studio.undoNames());
    json += ",\"redo\":";
    appendList(json, studio.redoNames());
    json += ",\"historyLetGo\":" + std::to_string(studio.historyStepsLetGo());
    json += '}';
    return json;
}

} // namespace dotloom
