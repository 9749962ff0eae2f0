/*
 * Validates the JSON text of an extension session into a Script before anything runs. Unknown keys
 * are rejected, and every value is range-checked. Word tables map the JSON spellings to enums.
 * readTop reads the device, settings and insertion options, then hands each element of "steps" to
 * readStep, which picks a Step alternative by its single key. Every reader returns false at the
 * first problem, and parseScript returns the Reader's error, which names a path such as
 * "steps[2].stroke.pixels[0]". readStep, readScreen, readSettings, readAppearance and screenFits
 * are also used by the Studio parser.
 */
#include "hosts/session/SessionScript.h"

#include "hosts/session/ScriptReader.h"
#include "kit/palette/Palette.h"
#include "platform/ui/Framebuffer.h"

#include <cmath>

namespace dotloom::session {

namespace {

// Keys are the exact, case-sensitive spellings that r.word accepts for each enum.
const std::map<std::string, PointerKind> pointerKinds{{"finger", PointerKind::finger},
                                                      {"stylus", PointerKind::stylus},
                                                      {"pointer", PointerKind::pointer}};
const std::map<std::string, TouchPhase> phases{{"began", TouchPhase::began},
                                               {"moved", TouchPhase::moved},
                                               {"ended", TouchPhase::ended},
                                               {"cancelled", TouchPhase::cancelled}};
const std::map<std::string, Appearance> appearances{{"light", Appearance::light},
                                                    {"dark", Appearance::dark}};
const std::map<std::string, Presentation> presentations{{"compact", Presentation::compact},
                                                        {"expanded", Presentation::expanded}};
const std::map<std::string, DoubleTapAction> doubleTapActions{
    {"ignore", DoubleTapAction::ignore},
    {"switchEraser", DoubleTapAction::switchEraser},
    {"switchPrevious", DoubleTapAction::switchPrevious},
    {"showColorPalette", DoubleTapAction::showColorPalette}};
const std::map<std::string, SwipeDirection> directions{{"left", SwipeDirection::left},
                                                       {"right", SwipeDirection::right}};

// Bounds for raw touch coordinates in points.
constexpr double maxCoordinate = 1e6;
// 1 << 20 is 1048576; sprite-pixel coordinates from stroke and hover steps are limited to plus or
// minus this.
constexpr int64_t maxPixel = 1 << 20;

bool readTap(Reader& r, const Json& j, const std::string& where, Tap& tap) {
    // Accepts "clear", "insert" or "palette:N"; other JSON types fail immediately.
    if (!j.is_string()) return r.fail(where, "expected \"palette:N\", \"clear\" or \"insert\"");
    const std::string target = j.get<std::string>();
    if (target == "clear") {
        tap.target = Tap::Target::clear;
        return true;
    }
    if (target == "insert") {
        tap.target = Tap::Target::insert;
        return true;
    }
    const std::string prefix = "palette:";
    // The number of cells comes from the dl16 palette's colours, the same range the tap must fall
    // in.
    const int64_t cells = static_cast<int64_t>(Palette::dl16()->colors().size());
    // The index must be one to four digits and nothing else, so std::stoll cannot overflow; for
    // example, "palette:0007" reads as 7. "palette:" and "palette:12345" fall through to the
    // unknown-control error.
    if (target.rfind(prefix, 0) == 0 && target.size() > prefix.size() &&
        target.size() <= prefix.size() + 4 &&
        target.find_first_not_of("0123456789", prefix.size()) == std::string::npos) {
        tap.target = Tap::Target::palette;
        tap.paletteIndex = std::stoll(target.substr(prefix.size()));
        // With 16 cells, "palette:15" is accepted and "palette:16" fails with a message giving
        // both numbers.
        if (tap.paletteIndex < cells) return true;
        return r.fail(where, "no palette cell " + std::to_string(tap.paletteIndex) +
                                 " (there are " + std::to_string(cells) + ")");
    }
    return r.fail(where, "unknown control " + quoted(target));
}

bool readStroke(Reader& r, const Json& j, const std::string& where, Stroke& stroke) {
    // Only pixels is required; kind stays finger and samplesPerSegment stays 1 when they are left
    // out.
    if (!r.onlyKeys(j, where, {"pixels", "kind", "samplesPerSegment"}) ||
        !r.required(j, where, "pixels"))
        return false;
    const Json& pixels = j["pixels"];
    // An empty list is rejected, so every stroke has at least one pixel.
    if (!pixels.is_array() || pixels.empty())
        return r.fail(where + ".pixels", "expected a list of [x, y] pixels");
    for (size_t i = 0; i < pixels.size(); ++i) {
        const std::string at = where + ".pixels[" + std::to_string(i) + "]";
        const Json& p = pixels[i];
        if (!p.is_array() || p.size() != 2) return r.fail(at, "expected [x, y]");
        int64_t x = 0, y = 0;
        // Each coordinate is an integer within plus or minus maxPixel; the error path names the
        // offending element's index.
        if (!r.integer(p[0], at, -maxPixel, maxPixel, x) ||
            !r.integer(p[1], at, -maxPixel, maxPixel, y))
            return false;
        stroke.pixels.emplace_back(x, y);
    }
    if (j.contains("kind") && !r.word(j["kind"], where + ".kind", pointerKinds, stroke.kind))
        return false;
    if (j.contains("samplesPerSegment") &&
        !r.integer(j["samplesPerSegment"], where + ".samplesPerSegment", 1, maxSamplesPerSegment,
                   stroke.samplesPerSegment))
        return false;
    return true;
}

bool readTouch(Reader& r, const Json& j, const std::string& where, Touch& touch) {
    // phase, x and y are required; id defaults to 0 and kind to finger.
    if (!r.onlyKeys(j, where, {"phase", "id", "kind", "x", "y"})) return false;
    for (const char* key : {"phase", "x", "y"})
        if (!r.required(j, where, key)) return false;
    if (!r.word(j["phase"], where + ".phase", phases, touch.phase)) return false;
    // Touch ids run from 0 through 1 << 20.
    if (j.contains("id") && !r.integer(j["id"], where + ".id", 0, 1 << 20, touch.id)) return false;
    if (j.contains("kind") && !r.word(j["kind"], where + ".kind", pointerKinds, touch.kind))
        return false;
    // Unlike stroke pixels, touch coordinates are real numbers, bounded by plus or minus 1e6.
    return r.number(j["x"], where + ".x", -maxCoordinate, maxCoordinate, touch.x) &&
           r.number(j["y"], where + ".y", -maxCoordinate, maxCoordinate, touch.y);
}

} // namespace

bool readAppearance(Reader& r, const Json& j, const std::string& where, Appearance& appearance) {
    // A thin wrapper, so the Studio parser reads appearance with the same words.
    return r.word(j, where, appearances, appearance);
}

bool readScreen(Reader& r, const Json& s, Screen& screen) {
    // Each key is optional, and a missing one keeps the Screen default of 390 by 300 at scale 2.
    if (!r.onlyKeys(s, "screen", {"width", "height", "scale"})) return false;
    if (s.contains("width") && !r.number(s["width"], "screen.width", 1, 10000, screen.width))
        return false;
    if (s.contains("height") && !r.number(s["height"], "screen.height", 1, 10000, screen.height))
        return false;
    // Scale is limited to the range 1 through 3.
    return !s.contains("scale") || r.number(s["scale"], "screen.scale", 1, 3, screen.scale);
}

bool screenFits(Reader& r, const Screen& screen, double height, const std::string& where) {
    using platform::Framebuffer;
    // Converts points to framebuffer pixels, rounding up. The 1e-9 keeps a product that lands a
    // hair above a whole number, through floating-point error, from gaining an extra pixel. The
    // defaults 390 × 300 at scale 2 give 780 × 600.
    const double w = std::ceil(screen.width * screen.scale - 1e-9),
                 h = std::ceil(height * screen.scale - 1e-9);
    // Both sides and the total pixel count must fit the framebuffer's limits; otherwise the
    // message spells out the points, the scale, the pixel size and the limits.
    if (w <= Framebuffer::maxSide && h <= Framebuffer::maxSide && w * h <= Framebuffer::maxPixels)
        return true;
    return r.fail(where, Reader::trim(screen.width) + " × " + Reader::trim(height) +
                             " points at scale " + Reader::trim(screen.scale) + " make " +
                             Reader::trim(w) + " × " + Reader::trim(h) +
                             " pixels; a framebuffer holds at most " +
                             std::to_string(Framebuffer::maxPixels) + " pixels and " +
                             std::to_string(Framebuffer::maxSide) + " on a side");
}

bool readSettings(Reader& r, const Json& s, Settings& settings) {
    // Missing keys keep the defaults: drawing with any pointer, and ignore for double taps.
    if (!r.onlyKeys(s, "settings", {"stylusOnlyDrawing", "doubleTapAction"})) return false;
    if (s.contains("stylusOnlyDrawing") &&
        !r.boolean(s["stylusOnlyDrawing"], "settings.stylusOnlyDrawing",
                   settings.stylusOnlyDrawing))
        return false;
    return !s.contains("doubleTapAction") ||
           r.word(s["doubleTapAction"], "settings.doubleTapAction", doubleTapActions,
                  settings.doubleTapAction);
}

bool readStep(Reader& r, const Json& j, const std::string& where, Step& step) {
    // A step is an object with exactly one key, and that key picks the step kind.
    if (!j.is_object() || j.size() != 1) return r.fail(where, "a step is an object with one field");
    const auto first = j.begin();
    const std::string name = first.key();
    const Json& value = first.value();
    // Paths for nested errors build on this, for example "steps[4].pinch.scale".
    const std::string at = where + "." + name;
    if (name == "wait") {
        Wait w;
        // Waits run from 0 to maxWaitSeconds (3600).
        if (!r.number(value, at, 0, maxWaitSeconds, w.seconds)) return false;
        step = w;
    } else if (name == "tap") {
        Tap t;
        if (!readTap(r, value, at, t)) return false;
        step = t;
    } else if (name == "stroke") {
        Stroke s;
        if (!readStroke(r, value, at, s)) return false;
        step = std::move(s);
    } else if (name == "touch") {
        Touch t;
        if (!readTouch(r, value, at, t)) return false;
        step = t;
    } else if (name == "pinch") {
        Pinch p;
        // The zoom factor must lie between 0.01 and 100.
        if (!r.onlyKeys(value, at, {"scale"}) || !r.required(value, at, "scale") ||
            !r.number(value["scale"], at + ".scale", 0.01, 100, p.scale))
            return false;
        step = p;
    } else if (name == "swipe") {
        Swipe s;
        // The direction is required; touches defaults to 1 and may be at most 5.
        if (!r.onlyKeys(value, at, {"direction", "touches"}) ||
            !r.required(value, at, "direction") ||
            !r.word(value["direction"], at + ".direction", directions, s.direction))
            return false;
        if (value.contains("touches") &&
            !r.integer(value["touches"], at + ".touches", 1, 5, s.touches))
            return false;
        step = s;
    } else if (name == "multiTap") {
        MultiTap m;
        // Unlike swipe, touches is required here, also within 1 through 5.
        if (!r.onlyKeys(value, at, {"touches"}) || !r.required(value, at, "touches") ||
            !r.integer(value["touches"], at + ".touches", 1, 5, m.touches))
            return false;
        step = m;
    } else if (name == "stylusDoubleTap") {
        // This step takes no fields.
        if (!r.onlyKeys(value, at, {})) return false;
        step = StylusDoubleTap{};
    } else if (name == "hover") {
        Hover h;
        // A bare [x, y] in sprite pixels, with the same bounds as stroke pixels.
        if (!value.is_array() || value.size() != 2) return r.fail(at, "expected [x, y]");
        if (!r.integer(value[0], at, -maxPixel, maxPixel, h.x) ||
            !r.integer(value[1], at, -maxPixel, maxPixel, h.y))
            return false;
        step = h;
    } else if (name == "hoverEnd") {
        if (!r.onlyKeys(value, at, {})) return false;
        step = HoverEnd{};
    } else if (name == "presentation") {
        ChangePresentation p;
        if (!r.word(value, at, presentations, p.presentation)) return false;
        step = p;
    } else if (name == "appearance") {
        ChangeAppearance a;
        if (!r.word(value, at, appearances, a.appearance)) return false;
        step = a;
    } else if (name == "screenshot") {
        Screenshot s;
        // The value is checked as an output file name by the Reader before it is stored.
        if (!r.outputFile(value, at, s.file)) return false;
        step = s;
    } else if (name == "sprite") {
        SpriteSnapshot s;
        if (!r.outputFile(value, at, s.file)) return false;
        step = s;
    } else {
        // The error names the step's path rather than the field path, since no field was
        // recognised.
        return r.fail(where, "unknown step " + quoted(name));
    }
    return true;
}

namespace {

bool readTop(Reader& r, const Json& j, Script& script) {
    // The "host" key is allowed here, but only the value "extension" passes below.
    if (!r.onlyKeys(j, "script",
                    {"host", "screen", "expandedHeight", "appearance", "presentation", "settings",
                     "conversation", "insertionError", "steps"}))
        return false;
    if (j.contains("host") && j["host"] != "extension")
        return r.fail("host", "expected \"extension\" or \"studio\"");
    if (j.contains("screen") && !readScreen(r, j["screen"], script.screen)) return false;
    // expandedHeight is read before the fit check, so both heights are checked against the final
    // width and scale.
    if (j.contains("expandedHeight") &&
        !r.number(j["expandedHeight"], "expandedHeight", 1, 10000, script.expandedHeight))
        return false;
    // Both the compact and the expanded framebuffers must fit, because the run can switch between
    // the two presentations.
    if (!screenFits(r, script.screen, script.screen.height, "screen") ||
        !screenFits(r, script.screen, script.expandedHeight, "expandedHeight"))
        return false;
    if (j.contains("appearance") &&
        !r.word(j["appearance"], "appearance", appearances, script.appearance))
        return false;
    if (j.contains("presentation") &&
        !r.word(j["presentation"], "presentation", presentations, script.presentation))
        return false;
    if (j.contains("settings") && !readSettings(r, j["settings"], script.settings)) return false;
    if (j.contains("conversation") &&
        !r.boolean(j["conversation"], "conversation", script.conversation))
        return false;
    // A null insertionError is treated as if it were absent, which lets insertions succeed; any
    // other non-string value fails.
    if (j.contains("insertionError") && !j["insertionError"].is_null()) {
        if (!j["insertionError"].is_string())
            return r.fail("insertionError", "expected a text or null");
        script.insertionError = j["insertionError"].get<std::string>();
    }
    if (!r.required(j, "script", "steps")) return false;
    const Json& steps = j["steps"];
    if (!steps.is_array()) return r.fail("steps", "expected a list of steps");
    // The count is checked before reserve, so an oversized list fails without allocating.
    if (steps.size() > maxSteps)
        return r.fail("steps", "more than " + std::to_string(maxSteps) + " steps");
    script.steps.reserve(steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        Step step;
        if (!readStep(r, steps[i], "steps[" + std::to_string(i) + "]", step)) return false;
        // Steps are appended in script order, which is the order Runner plays them.
        script.steps.push_back(std::move(step));
    }
    return true;
}

} // namespace

ParseResult parseScript(std::string_view json) {
    // The size is checked before parsing; with the 4 MiB limit, the message reads "larger than 4
    // MiB".
    if (json.size() > maxScriptBytes)
        return {std::nullopt,
                "script is larger than " + std::to_string(maxScriptBytes / 1024 / 1024) + " MiB"};
    // Without exceptions a failed parse yields a "discarded" value.
    Json j = Json::parse(json.begin(), json.end(), nullptr, false);
    if (j.is_discarded()) return {std::nullopt, "script is not valid JSON"};
    Reader reader;
    Script script;
    // On failure the Script being built is dropped, and only the Reader's one-line error is
    // returned.
    if (!readTop(reader, j, script)) return {std::nullopt, reader.error};
    return {std::move(script), {}};
}

} // namespace dotloom::session
