/*
 * Reads layer chunks one at a time into a table that flattens groups. Each chunk records its kind
 * and, for image layers, an index into the kept list. A stack of enclosing visibility, lock and
 * opacity states tracks which group each child level sits in. Chunks must be read in file order,
 * because each layer's child level is checked against, and then trims, the stack that earlier
 * chunks built. Layers left out and blend modes other than normal add notes that are said once;
 * names pass through validUtf8.
 */
#include "platform/aseprite/AsepriteLayers.h"

#include "platform/aseprite/AsepriteFormat.h"
#include "platform/aseprite/AsepriteNotes.h"

namespace platform::aseprite {

namespace {

// Modes 1 to 18 map in order, so 2 gives "screen"; 0 (normal) is never passed here, and 19 gives
// "number 19".
std::string blendModeName(uint16_t mode) {
    static const char* const names[] = {
        "multiply",   "screen",     "overlay",    "darken",     "lighten",   "color dodge",
        "color burn", "hard light", "soft light", "difference", "exclusion", "hue",
        "saturation", "color",      "luminosity", "addition",   "subtract",  "divide"};
    if (mode >= 1 && mode <= std::size(names)) return names[mode - 1];
    return "number " + std::to_string(mode);
}

// Multiplies two 0–255 values and scales back to 0–255, rounding to nearest: 128 × 128 = 16384,
// plus 127 is 16511, divided by 255 gives 64; 255 × 255 gives 255.
uint8_t times255(uint32_t a, uint32_t b) {
    return uint8_t((a * b + 127) / 255);
}

// The length of the UTF-8 sequence at `at`, or 0 when none starts there.
size_t utf8Length(const std::string& s, size_t at) {
    // Past the end this yields 0, which no continuation range accepts, so a truncated sequence
    // returns 0 instead of reading beyond the string.
    auto byte = [&](size_t i) { return at + i < s.size() ? uint8_t(s[at + i]) : 0; };
    auto follows = [&](size_t i, uint8_t low = 0x80, uint8_t high = 0xBF) {
        return byte(i) >= low && byte(i) <= high;
    };
    const uint8_t b = byte(0);
    if (b < 0x80) return 1;
    // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms.
    if (b >= 0xC2 && b <= 0xDF) return follows(1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        // After 0xE0 the second byte must be at least 0xA0, which rejects overlong forms; after
        // 0xED it is capped at 0x9F, which rejects the surrogates U+D800 to U+DFFF.
        const bool second = b == 0xE0   ? follows(1, 0xA0)
                            : b == 0xED ? follows(1, 0x80, 0x9F)
                                        : follows(1);
        return second && follows(2) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        // 0xF0 needs at least 0x90, which rejects overlong forms, and 0xF4 is capped at 0x8F to
        // stay at or below U+10FFFF; 0xF5 and above fall through to 0.
        const bool second = b == 0xF0   ? follows(1, 0x90)
                            : b == 0xF4 ? follows(1, 0x80, 0x8F)
                                        : follows(1);
        return second && follows(2) && follows(3) ? 4 : 0;
    }
    return 0;
}

} // namespace

std::string validUtf8(const std::string& text) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const size_t length = utf8Length(text, at);
        // Each rejected byte becomes one U+FFFD, and scanning resumes at the next byte. For
        // example, "\xE2\x82" at the end gives two replacements, because 0x82 alone starts
        // nothing.
        out += length ? text.substr(at, length) : "\xEF\xBF\xBD";
        at += length ? length : 1;
    }
    return out;
}

std::string LayerTable::read(ByteReader& chunk, bool opacityValid,
                             std::vector<std::string>& notes) {
    const uint16_t flags = chunk.word(), type = chunk.word(), level = chunk.word();
    chunk.skip(4); // the default width and height, which the format says to ignore
    const uint16_t blendMode = chunk.word();
    const uint8_t storedOpacity = chunk.byte();
    // Without the header's flag the stored opacity is ignored and the layer is fully opaque.
    const uint8_t opacity = opacityValid ? storedOpacity : 255;
    chunk.skip(3);
    const std::string name = validUtf8(chunk.string());
    if (type == tilemapLayer) chunk.skip(4); // the tileset's index
    if (chunk.overran()) return "layer chunk too short";
    if (type > tilemapLayer) return "layer '" + name + "' has unknown type " + std::to_string(type);
    // A layer at level L needs an earlier layer at level L − 1 to have pushed entry L − 1. For
    // example, the first chunk must be at level 0, and after one level-0 group, level 1 passes but
    // level 2 fails.
    if (level > enclosing_.size())
        return "layer '" + name + "' is at child level " + std::to_string(level) +
               " under no layer of level " + std::to_string(level - 1);
    // Drops the entries of deeper levels that this layer closes; a level-0 layer empties the
    // stack.
    enclosing_.resize(level);
    const Enclosing outer = enclosing_.empty() ? Enclosing{} : enclosing_.back();
    // For example, a layer at opacity 128 inside a group at 128 shows at 64, and one hidden group
    // hides every layer beneath it.
    const Enclosing own{outer.visible && (flags & visibleLayer),
                        outer.locked || !(flags & editableLayer), times255(outer.opacity, opacity)};
    FileLayer layer;
    layer.background = flags & backgroundLayer;
    // Groups, tilemaps and reference layers get no kept index, so finish drops their cels.
    if (type == groupLayer) {
        layer.kind = LayerKind::group;
        addNote(notes, "group '" + name + "' flattened into the layers inside it");
    } else if (type == tilemapLayer) {
        layer.kind = LayerKind::tilemap;
        addNote(notes, "tilemap layer '" + name + "' left out (tilemaps are not read)");
    } else if (flags & referenceLayer) {
        layer.kind = LayerKind::reference;
        addNote(notes, "reference layer '" + name + "' left out");
    } else {
        layer.kept = kept_.size();
        kept_.push_back({name, own.visible, own.locked, own.opacity});
        if (blendMode != 0)
            addNote(notes, "layer '" + name + "' uses blend mode " + blendModeName(blendMode) +
                               ", composited as normal");
    }
    // Only a group changes how the layers inside it show.
    enclosing_.push_back(type == groupLayer ? own : outer);
    // Every accepted chunk is appended, so positions match the layer numbers that cel chunks use.
    fileLayers_.push_back(layer);
    return {};
}

} // namespace platform::aseprite
