/*
 * Validates the JSON text of a Studio session into a StudioScript, following the same pattern as
 * the extension parser. Each step is an object with one key. Keys that sharedStep lists are handed
 * to readStep from SessionScript, so they parse and report errors exactly as they do there.
 * Studio-only steps (tools, widths, colours, modes, frames, exports, sticker packs and photo
 * imports) get their own readers and word tables. "tap" is not shared and means a sprite-pixel tap
 * here. isStudioScript lets a caller pick between the two parsers by the top-level "host" value.
 */
#include "hosts/session/StudioScript.h"

#include "hosts/session/ScriptReader.h"
#include "kit/photo/PhotoPalette.h"
#include "kit/values/StrictHexColor.h"
#include "stickers/Emoji.h"

#include <map>

namespace dotloom::session {

namespace {

// Spellings accepted for the "tool" step.
const std::map<std::string, StudioTool> tools{{"pencil", StudioTool::pencil},
                                              {"eraser", StudioTool::eraser},
                                              {"fill", StudioTool::fill},
                                              {"move", StudioTool::move},
                                              {"eyedropper", StudioTool::eyedropper},
                                              {"highlight", StudioTool::highlight},
                                              {"shadow", StudioTool::shadow}};

// Each mode name is itself a step key whose value is a boolean, for example {"pixelGrid": true}.
const std::map<std::string, SetMode::Mode> modes{{"checkered", SetMode::Mode::checkered},
                                                 {"fillPaths", SetMode::Mode::fillPaths},
                                                 {"pixelGrid", SetMode::Mode::pixelGrid},
                                                 {"tileGrid", SetMode::Mode::tileGrid}};

// The JSON word "delete" maps to Op::remove.
const std::map<std::string, FrameCommand::Op> frameOps{{"add", FrameCommand::Op::add},
                                                       {"duplicate", FrameCommand::Op::duplicate},
                                                       {"delete", FrameCommand::Op::remove},
                                                       {"next", FrameCommand::Op::next},
                                                       {"previous", FrameCommand::Op::previous}};

// Walks StudioCommand values from 0 through zoomToFit by casting integers, so it relies on those
// values being contiguous. The map is rebuilt on each call.
std::map<std::string, StudioCommand> commandNames() {
    std::map<std::string, StudioCommand> names;
    for (int i = 0; i <= int(StudioCommand::zoomToFit); ++i)
        names[studioCommandName(StudioCommand(i))] = StudioCommand(i);
    return names;
}

// An identity map, so r.word can check a palette name against the built-in list and store the name
// itself.
std::map<std::string, std::string> paletteNames() {
    std::map<std::string, std::string> names;
    for (const auto& name : StudioHost::builtInPaletteNames())
        names[name] = name;
    return names;
}

// The extension's steps that mean the same in the Studio.
bool sharedStep(const std::string& name) {
    // "tap" is left out on purpose to the extent the code shows: the Studio's tap takes [x, y]
    // sprite pixels instead of a control name.
    static const char* shared[] = {"wait",     "stroke",     "touch",           "pinch",
                                   "swipe",    "multiTap",   "stylusDoubleTap", "hover",
                                   "hoverEnd", "appearance", "screenshot",      "sprite"};
    for (const char* s : shared)
        if (name == s) return true;
    return false;
}

bool readSymmetry(Reader& r, const Json& value, const std::string& at, SetSymmetry& s) {
    // Both flags are optional; onlyKeys rejects anything else.
    return r.onlyKeys(value, at, {"vertical", "horizontal"}) &&
           r.optionalBoolean(value, at, "vertical", s.vertical) &&
           r.optionalBoolean(value, at, "horizontal", s.horizontal);
}

bool readPixelTap(Reader& r, const Json& value, const std::string& at, PixelTap& t) {
    // The same bound of plus or minus 1 << 20 that the extension uses for sprite pixels.
    constexpr int64_t limit = 1 << 20;
    if (!value.is_array() || value.size() != 2) return r.fail(at, "expected [x, y]");
    return r.integer(value[0], at, -limit, limit, t.x) &&
           r.integer(value[1], at, -limit, limit, t.y);
}

bool readFrame(Reader& r, const Json& value, const std::string& at, StudioStep& step) {
    // A number selects a frame by its zero-based index, below maximumFrames; any other value must
    // be a frame command word such as "next".
    if (value.is_number()) {
        ChooseFrame f;
        if (!r.integer(value, at, 0, int64_t(StudioHost::maximumFrames) - 1, f.index)) return false;
        step = f;
        return true;
    }
    FrameCommand c;
    if (!r.word(value, at, frameOps, c.op)) return false;
    step = c;
    return true;
}

bool readOnionSkin(Reader& r, const Json& value, const std::string& at, SetOnionSkin& o) {
    return r.onlyKeys(value, at, {"previous", "next"}) &&
           r.optionalBoolean(value, at, "previous", o.previous) &&
           r.optionalBoolean(value, at, "next", o.next);
}

bool readExport(Reader& r, const Json& value, const std::string& at, ExportAnimation& e) {
    // file is required and limited to .png or .gif; scale defaults as declared in ExportAnimation
    // and otherwise runs from 1 to animationMaxScale.
    if (!r.onlyKeys(value, at, {"file", "scale"}) || !r.required(value, at, "file") ||
        !r.outputFile(value["file"], at + ".file", e.file, {".png", ".gif"}))
        return false;
    return !value.contains("scale") ||
           r.integer(value["scale"], at + ".scale", 1, platform::animationMaxScale, e.scale);
}

bool readTarget(Reader& r, const Json& value, const std::string& at,
                stickers::StickerTarget& target) {
    // The target map is rebuilt from allTargets on each call, keyed by each target's raw value.
    std::map<std::string, stickers::StickerTarget> targets;
    for (stickers::StickerTarget t : stickers::allTargets())
        targets.emplace(std::string(stickers::rawValue(t)), t);
    // "for" is required, and its word must be one of those raw values.
    return r.required(value, at, "for") && r.word(value["for"], at + ".for", targets, target);
}

bool readSticker(Reader& r, const Json& value, const std::string& at, ExportSticker& s) {
    // All three checks must pass in order: only the file and for keys, a file with a sticker
    // extension, then the target.
    return r.onlyKeys(value, at, {"file", "for"}) && r.required(value, at, "file") &&
           r.outputFile(value["file"], at + ".file", s.file, {".png", ".webp", ".gif", ".webm"}) &&
           readTarget(r, value, at, s.target);
}

bool readAddToPack(Reader& r, const Json& value, const std::string& at, AddToPack& a) {
    if (!r.onlyKeys(value, at, {"emoji"}) || !r.required(value, at, "emoji")) return false;
    if (!value["emoji"].is_string()) return r.fail(at + ".emoji", "expected emoji as text");
    // A missing result or an empty list of emoji is rejected, so every AddToPack carries at least
    // one emoji.
    const auto emoji = stickers::splitEmoji(value["emoji"].get<std::string>());
    if (!emoji || emoji->empty()) return r.fail(at + ".emoji", "expected one or more emoji");
    a.emoji = *emoji;
    return true;
}

bool readText(Reader& r, const Json& value, const std::string& at, const char* key,
              std::string& out) {
    // The key is required and must be a string; an empty string is accepted.
    if (!r.required(value, at, key)) return false;
    if (!value[key].is_string()) return r.fail(at + "." + key, "expected text");
    out = value[key].get<std::string>();
    return true;
}

bool readPack(Reader& r, const Json& value, const std::string& at, ExportPack& p) {
    // file, for, title and author are all required, and the file must be a .zip.
    return r.onlyKeys(value, at, {"file", "for", "title", "author"}) &&
           r.required(value, at, "file") &&
           r.outputFile(value["file"], at + ".file", p.file, {".zip"}) &&
           readTarget(r, value, at, p.target) && readText(r, value, at, "title", p.title) &&
           readText(r, value, at, "author", p.author);
}

bool readStickerStep(Reader& r, const std::string& name, const Json& value, const std::string& at,
                     StudioStep& step) {
    if (name == "sticker") {
        ExportSticker s;
        if (!readSticker(r, value, at, s)) return false;
        step = s;
    } else if (name == "addToPack") {
        AddToPack a;
        if (!readAddToPack(r, value, at, a)) return false;
        step = a;
    } else {
        ExportPack p;
        if (!readPack(r, value, at, p)) return false;
        step = p;
    }
    return true;
}

// How an imported photo is fitted to the requested size.
const std::map<std::string, PhotoFit> photoFits{
    {"contain", PhotoFit::contain}, {"cover", PhotoFit::cover}, {"stretch", PhotoFit::stretch}};

// Dither choices, including the hyphenated word "floyd-steinberg".
const std::map<std::string, PhotoDither> photoDithers{
    {"none", PhotoDither::none},
    {"bayer2", PhotoDither::bayer2},
    {"bayer4", PhotoDither::bayer4},
    {"bayer8", PhotoDither::bayer8},
    {"floyd-steinberg", PhotoDither::floydSteinberg}};

// W (the longer side, keeping the photo's shape) or [W, H].
bool readPhotoSize(Reader& r, const Json& value, const std::string& at, PixelSize& size) {
    if (value.is_number()) {
        // Height is reset to 0 so a bare number always means a single side, even if a height was
        // set earlier.
        size.height = 0;
        return r.integer(value, at, 1, photoMaxSide, size.width);
    }
    if (!value.is_array() || value.size() != 2) return r.fail(at, "expected W or [W, H]");
    return r.integer(value[0], at, 1, photoMaxSide, size.width) &&
           r.integer(value[1], at, 1, photoMaxSide, size.height);
}

bool readPhotoColors(Reader& r, const Json& value, const std::string& at, PhotoImportOptions& o) {
    // "colors" and "palette" exclude each other.
    if (value.contains("colors") && value.contains("palette"))
        return r.fail(at, "give \"colors\" or \"palette\", not both");
    // Read through an int64_t so r.integer can write it; the current default is kept when the key
    // is absent.
    int64_t colors = o.colors;
    if (value.contains("colors") &&
        !r.integer(value["colors"], at + ".colors", photoMinColors, photoMaxColors, colors))
        return false;
    o.colors = int(colors);
    if (!value.contains("palette")) return true;
    auto names = paletteNames();
    // Besides the built-in palettes, currentPaletteName is accepted as a palette choice.
    names[currentPaletteName] = currentPaletteName;
    return r.word(value["palette"], at + ".palette", names, o.palette);
}

bool readImportPhoto(Reader& r, const Json& value, const std::string& at, ImportPhotoStep& p) {
    PhotoImportOptions& o = p.options;
    // file and size are required; the file must pass relativeFile rather than outputFile, because
    // it is read, not written.
    if (!r.onlyKeys(value, at,
                    {"file", "size", "fit", "colors", "palette", "dither", "strength",
                     "alphaThreshold", "background"}) ||
        !r.required(value, at, "file") || !r.relativeFile(value["file"], at + ".file", p.file) ||
        !r.required(value, at, "size") || !readPhotoSize(r, value["size"], at + ".size", o.size) ||
        !readPhotoColors(r, value, at, o))
        return false;
    if (value.contains("fit") && !r.word(value["fit"], at + ".fit", photoFits, o.fit)) return false;
    if (value.contains("dither") &&
        !r.word(value["dither"], at + ".dither", photoDithers, o.mapping.dither))
        return false;
    if (value.contains("strength") &&
        !r.number(value["strength"], at + ".strength", 0, 1, o.mapping.strength))
        return false;
    // Another int64_t round-trip, with an alpha threshold of 1 through 255.
    int64_t threshold = o.mapping.alphaThreshold;
    if (value.contains("alphaThreshold") &&
        !r.integer(value["alphaThreshold"], at + ".alphaThreshold", 1, 255, threshold))
        return false;
    o.mapping.alphaThreshold = int(threshold);
    if (!value.contains("background")) return true;
    const Json& background = value["background"];
    if (!background.is_string()) return r.fail(at + ".background", "expected a hex colour text");
    // Only a string that strictHexColor accepts becomes the background; anything else fails with
    // the quoted text.
    o.background = strictHexColor(background.get<std::string>());
    return o.background ||
           r.fail(at + ".background", quoted(background.get<std::string>()) + " is not a colour");
}

bool readStudioStep(Reader& r, const Json& j, const std::string& where, StudioStep& step) {
    if (!j.is_object() || j.size() != 1) return r.fail(where, "a step is an object with one field");
    const std::string name = j.begin().key();
    const Json& value = j.begin().value();
    const std::string at = where + "." + name;
    // The whole step object j goes to readStep, not just its value, so readStep reads the name
    // again and builds the same error paths.
    if (sharedStep(name)) {
        Step shared;
        if (!readStep(r, j, where, shared)) return false;
        step = std::move(shared);
    } else if (name == "tool") {
        ChooseTool t;
        if (!r.word(value, at, tools, t.tool)) return false;
        step = t;
    } else if (name == "width") {
        SetWidth w;
        if (!r.integer(value, at, StudioHost::minimumBrushWidth, StudioHost::maximumBrushWidth,
                       w.width))
            return false;
        step = w;
    } else if (name == "color") {
        if (!value.is_string()) return r.fail(at, "expected a hex colour text");
        const auto color = strictHexColor(value.get<std::string>());
        if (!color) return r.fail(at, quoted(value.get<std::string>()) + " is not a colour");
        step = SetColor{*color};
    } else if (name == "symmetry") {
        SetSymmetry s;
        if (!readSymmetry(r, value, at, s)) return false;
        step = s;
    } else if (modes.count(name)) {
        // The SetMode starts off, and the boolean value decides whether it is on.
        SetMode m{modes.at(name), false};
        if (!r.boolean(value, at, m.on)) return false;
        step = m;
    } else if (name == "palette") {
        ChoosePalette p;
        if (!r.word(value, at, paletteNames(), p.name)) return false;
        step = p;
    } else if (name == "command") {
        RunCommand c;
        if (!r.word(value, at, commandNames(), c.command)) return false;
        step = c;
    } else if (name == "tap") {
        PixelTap t;
        if (!readPixelTap(r, value, at, t)) return false;
        step = t;
    } else if (name == "frame") {
        // readFrame fills step itself with either a ChooseFrame or a FrameCommand.
        return readFrame(r, value, at, step);
    } else if (name == "duration") {
        SetDuration d;
        if (!r.integer(value, at, StudioHost::minimumFrameDuration,
                       StudioHost::maximumFrameDuration, d.milliseconds))
            return false;
        step = d;
    } else if (name == "onionSkin") {
        SetOnionSkin o;
        if (!readOnionSkin(r, value, at, o)) return false;
        step = o;
    } else if (name == "export" || name == "timelapse") {
        // export and timelapse share one reader and differ only in the timelapse flag.
        ExportAnimation e;
        e.timelapse = name == "timelapse";
        if (!readExport(r, value, at, e)) return false;
        step = e;
    } else if (name == "sticker" || name == "addToPack" || name == "pack") {
        // The helper sets step and decides which of the three steps it is.
        return readStickerStep(r, name, value, at, step);
    } else if (name == "importPhoto") {
        ImportPhotoStep p;
        if (!readImportPhoto(r, value, at, p)) return false;
        step = std::move(p);
    } else {
        return r.fail(where, "unknown step " + quoted(name));
    }
    return true;
}

bool readSprite(Reader& r, const Json& s, StudioScript& script) {
    if (!r.onlyKeys(s, "sprite", {"width", "height"})) return false;
    // Both sides are optional and run from 1 to maximumSpriteSide; a missing side keeps the
    // StudioScript default.
    const int64_t most = StudioHost::maximumSpriteSide;
    if (s.contains("width") && !r.integer(s["width"], "sprite.width", 1, most, script.spriteWidth))
        return false;
    return !s.contains("height") ||
           r.integer(s["height"], "sprite.height", 1, most, script.spriteHeight);
}

bool readStudioTop(Reader& r, const Json& j, StudioScript& script) {
    if (!r.onlyKeys(j, "script",
                    {"host", "screen", "sprite", "appearance", "palette", "settings", "steps"}))
        return false;
    if (j.contains("screen") && !readScreen(r, j["screen"], script.screen)) return false;
    // Only the screen's own height is checked; a Studio script has no expandedHeight.
    if (!screenFits(r, script.screen, script.screen.height, "screen")) return false;
    if (j.contains("sprite") && !readSprite(r, j["sprite"], script)) return false;
    if (j.contains("appearance") &&
        !readAppearance(r, j["appearance"], "appearance", script.appearance))
        return false;
    // The starting palette must be one of the built-in names; currentPaletteName is not offered
    // here.
    if (j.contains("palette") && !r.word(j["palette"], "palette", paletteNames(), script.palette))
        return false;
    if (j.contains("settings") && !readSettings(r, j["settings"], script.settings)) return false;
    // As in the extension, steps is required, must be a list, and is capped at maxSteps before any
    // space is reserved.
    if (!r.required(j, "script", "steps")) return false;
    const Json& steps = j["steps"];
    if (!steps.is_array()) return r.fail("steps", "expected a list of steps");
    if (steps.size() > maxSteps)
        return r.fail("steps", "more than " + std::to_string(maxSteps) + " steps");
    script.steps.reserve(steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        StudioStep step;
        if (!readStudioStep(r, steps[i], "steps[" + std::to_string(i) + "]", step)) return false;
        script.steps.push_back(std::move(step));
    }
    return true;
}

Json parseJson(std::string_view json) {
    // Parses without exceptions; invalid text yields a discarded value.
    return Json::parse(json.begin(), json.end(), nullptr, false);
}

} // namespace

bool isStudioScript(std::string_view json) {
    // Oversized or invalid text, a non-object, and a missing host all give false, as does any host
    // other than the exact string "studio".
    if (json.size() > maxScriptBytes) return false;
    const Json j = parseJson(json);
    return !j.is_discarded() && j.is_object() && j.contains("host") && j["host"] == "studio";
}

StudioParseResult parseStudioScript(std::string_view json) {
    // Same size limit and message as parseScript, checked before the text is parsed.
    if (json.size() > maxScriptBytes)
        return {std::nullopt,
                "script is larger than " + std::to_string(maxScriptBytes / 1024 / 1024) + " MiB"};
    const Json j = parseJson(json);
    if (j.is_discarded()) return {std::nullopt, "script is not valid JSON"};
    Reader reader;
    StudioScript script;
    // The "host" value is not checked here; the caller is expected to have chosen this parser
    // through isStudioScript.
    if (!readStudioTop(reader, j, script)) return {std::nullopt, reader.error};
    return {std::move(script), {}};
}

} // namespace dotloom::session
