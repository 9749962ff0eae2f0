// The module's C interface to the page. Every function runs on the browser's main
// thread; times are the page's performance.now() in milliseconds, positions CSS
// pixels from the top-left corner of the extension's area.
#include "hosts/web/WebHost.h"

#include "hosts/web/wasm/PageInput.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <optional>
#include <vector>

using namespace dotloom;
using dotloom::page::enumValue;
using dotloom::page::seconds;

namespace {

// Calls into the page. Each copies what it needs before returning.
EM_JS(void, pageInsertSticker,
      (int requestId, const uint8_t* png, int length, const char* description), {
          Module.onInsertSticker(requestId, HEAPU8.slice(png, png + length),
                                 UTF8ToString(description));
      });
EM_JS(void, pageRequestPresentation, (int style), { Module.onRequestPresentation(style); });

WebHost& host() {
    static WebHost instance({
        [](int requestId, std::span<const uint8_t> png, std::string_view description) {
            const std::string text(description);
            pageInsertSticker(requestId, png.data(), static_cast<int>(png.size()), text.c_str());
        },
        [](platform::PresentationStyle style) { pageRequestPresentation(static_cast<int>(style)); },
    });
    return instance;
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int dotloom_init(double width, double height, double devicePixelRatio,
                                      double nowMs) {
    // The extension's files live in the module's own in-memory file system.
    host().start({width, height}, devicePixelRatio, seconds(nowMs), "/home/web_user/Documents");
    return 1;
}

EMSCRIPTEN_KEEPALIVE void dotloom_resize(double width, double height, double devicePixelRatio) {
    host().resize({width, height}, devicePixelRatio);
}

// style: 0 compact, 1 expanded; the size is the area's in the new presentation.
EMSCRIPTEN_KEEPALIVE void dotloom_set_presentation(int style, double width, double height) {
    if (auto value = enumValue(style, platform::PresentationStyle::expanded))
        host().setPresentation(*value, {width, height});
}

// 0 light, 1 dark.
EMSCRIPTEN_KEEPALIVE void dotloom_set_appearance(int appearance) {
    if (auto value = enumValue(appearance, platform::Appearance::dark))
        host().setAppearance(*value);
}

EMSCRIPTEN_KEEPALIVE void dotloom_set_stylus_only(int enabled) {
    host().setStylusOnly(enabled != 0);
}

// 0 ignore, 1 switchEraser, 2 switchPrevious, 3 showColorPalette.
EMSCRIPTEN_KEEPALIVE void dotloom_set_double_tap_action(int action) {
    if (auto value = enumValue(action, platform::PencilPreferredAction::showColorPalette))
        host().setDoubleTapAction(*value);
}

EMSCRIPTEN_KEEPALIVE void dotloom_stylus_double_tap() {
    host().stylusDoubleTap();
}

// Room for `count` samples of six doubles each: x, y, force, altitude angle,
// azimuth angle (radians), time (ms). Valid until the next call.
EMSCRIPTEN_KEEPALIVE double* dotloom_sample_buffer(int count) {
    return page::reserveSamples(count);
}

// kind: 0 finger, 1 stylus, 2 indirect pointer; phase: 0 began, 1 moved, 2 ended,
// 3 cancelled. The samples are the event's coalesced ones, oldest first.
EMSCRIPTEN_KEEPALIVE void dotloom_touch(int pointerId, int kind, int phase, int sampleCount) {
    const auto pointerKind = enumValue(kind, platform::TouchKind::indirectPointer);
    const auto touchPhase = enumValue(phase, WebTouchPhase::cancelled);
    const auto samples = page::takeSamples(sampleCount);
    if (pointerKind && touchPhase && samples)
        host().touch(pointerId, *pointerKind, *touchPhase, *samples);
}

// A pen or mouse over the area without contact. kind as for touches; phase: 0 began,
// 1 changed, 2 ended (the pointer left or touched down).
EMSCRIPTEN_KEEPALIVE void dotloom_hover(int pointerId, int kind, int phase, double x, double y,
                                        double timeMs) {
    const auto pointerKind = enumValue(kind, platform::TouchKind::indirectPointer);
    const auto gesturePhase = enumValue(phase, WebGesturePhase::ended);
    if (pointerKind && gesturePhase)
        host().hover(pointerId, *pointerKind, *gesturePhase, {x, y}, seconds(timeMs));
}

// A pinch from the wheel or trackpad: `scale` is relative to the gesture's start.
EMSCRIPTEN_KEEPALIVE void dotloom_zoom(int phase, double scale, double x, double y) {
    if (auto gesturePhase = enumValue(phase, WebGesturePhase::ended))
        host().zoom(*gesturePhase, scale, {x, y});
}

EMSCRIPTEN_KEEPALIVE void dotloom_advance_clock(double nowMs) {
    host().advanceClock(seconds(nowMs));
}

// Browser time (ms) at which the next timer falls due, or -1 when none waits.
EMSCRIPTEN_KEEPALIVE double dotloom_next_timer_ms() {
    const double next = host().nextTimerDate();
    return std::isfinite(next) ? next * 1000 : -1;
}

// Draws if needed; 1 when the framebuffer changed since the last call.
EMSCRIPTEN_KEEPALIVE int dotloom_render() {
    return host().render() ? 1 : 0;
}
// Straight-alpha RGBA rows, top first, width × 4 bytes each (an ImageData's layout).
EMSCRIPTEN_KEEPALIVE const uint8_t* dotloom_framebuffer() {
    return host().framebuffer().data();
}
EMSCRIPTEN_KEEPALIVE int dotloom_framebuffer_width() {
    return host().framebuffer().width();
}
EMSCRIPTEN_KEEPALIVE int dotloom_framebuffer_height() {
    return host().framebuffer().height();
}
// The pixels the last render redrew, as four ints: left, top, right, bottom
// (exclusive). Only they need to reach the canvas.
EMSCRIPTEN_KEEPALIVE const int* dotloom_damage() {
    static int box[4];
    const platform::PixelBox& damage = host().damage();
    box[0] = damage.x0;
    box[1] = damage.y0;
    box[2] = damage.x1;
    box[3] = damage.y1;
    return box;
}

// The page's answer to onInsertSticker: null error on success.
EMSCRIPTEN_KEEPALIVE void dotloom_insertion_finished(int requestId, const char* error) {
    host().finishInsertion(requestId, error ? std::optional<std::string>(error) : std::nullopt);
}

// JSON: [{"id":1,"label":"Send","x":..,"y":..,"width":..,"height":..,"selected":false}]
// in CSS pixels; read it again when the version changes.
EMSCRIPTEN_KEEPALIVE const char* dotloom_accessibility_elements() {
    return host().accessibilityElements().c_str();
}
EMSCRIPTEN_KEEPALIVE int dotloom_accessibility_version() {
    return host().accessibilityVersion();
}
// 1 when element `id` (from the list) did something.
EMSCRIPTEN_KEEPALIVE int dotloom_accessibility_activate(int id) {
    return host().activateAccessibilityElement(id) ? 1 : 0;
}

} // extern "C"
