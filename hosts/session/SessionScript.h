#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace dotloom {

// A recorded session of the extension: the device it runs on and the steps a
// person took. The JSON form is documented in the README; scripts are shared and
// replayed, so the format stays stable.
namespace session {

enum class PointerKind { finger, stylus, pointer };
enum class TouchPhase { began, moved, ended, cancelled };
enum class Appearance { light, dark };
enum class Presentation { compact, expanded };
enum class DoubleTapAction { ignore, switchEraser, switchPrevious, showColorPalette };
enum class SwipeDirection { left, right };

struct Screen {
    double width = 390;
    double height = 300;
    double scale = 2;
};

struct Settings {
    bool stylusOnlyDrawing = false;
    DoubleTapAction doubleTapAction = DoubleTapAction::ignore;
};

struct Wait {
    double seconds = 0;
};
struct Tap {
    enum class Target { palette, clear, insert } target = Target::clear;
    int64_t paletteIndex = 0; // for Target::palette
};
struct Stroke {
    std::vector<std::pair<int64_t, int64_t>> pixels;
    PointerKind kind = PointerKind::finger;
    int64_t samplesPerSegment = 1;
};
struct Touch {
    TouchPhase phase = TouchPhase::began;
    int64_t id = 0;
    PointerKind kind = PointerKind::finger;
    double x = 0;
    double y = 0;
};
struct Pinch {
    double scale = 1;
};
struct Swipe {
    SwipeDirection direction = SwipeDirection::left;
    int64_t touches = 1;
};
struct MultiTap {
    int64_t touches = 2;
};
struct StylusDoubleTap {};
struct Hover {
    int64_t x = 0;
    int64_t y = 0;
};
struct HoverEnd {};
struct ChangePresentation {
    Presentation presentation = Presentation::compact;
};
struct ChangeAppearance {
    Appearance appearance = Appearance::light;
};
struct Screenshot {
    std::string file;
};
struct SpriteSnapshot {
    std::string file;
};

using Step =
    std::variant<Wait, Tap, Stroke, Touch, Pinch, Swipe, MultiTap, StylusDoubleTap, Hover, HoverEnd,
                 ChangePresentation, ChangeAppearance, Screenshot, SpriteSnapshot>;

struct Script {
    Screen screen;
    double expandedHeight = 700;
    Appearance appearance = Appearance::light;
    Presentation presentation = Presentation::compact;
    Settings settings;
    bool conversation = true;
    std::optional<std::string> insertionError;
    std::vector<Step> steps;
};

// Limits that keep a hostile script from running away with the machine.
inline constexpr size_t maxScriptBytes = 4 * 1024 * 1024;
inline constexpr size_t maxSteps = 100000;
inline constexpr int64_t maxSamplesPerSegment = 1000;
inline constexpr double maxWaitSeconds = 3600;

struct ParseResult {
    std::optional<Script> script; // absent => error names the problem in one line
    std::string error;
};

// Checks the whole script before anything runs: every step, control, cell and value.
ParseResult parseScript(std::string_view json);

} // namespace session
} // namespace dotloom
