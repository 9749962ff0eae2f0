// The Studio module's C interface to studio.html. Every function runs on the
// browser's main thread; times are the page's performance.now() in milliseconds,
// positions CSS pixels from the top-left corner of the canvas area. Names are the
// ones scripts use ("pencil", "flipHorizontally", "dl16", …).
#include "hosts/web/studio/StudioAnimationFiles.h"
#include "hosts/web/studio/StudioFileIO.h"
#include "hosts/web/studio/StudioWebHost.h"

#include "kit/values/ColorComponents.h"
#include "platform/graphics/Image.h"

#include "hosts/web/wasm/PageInput.h"
#include "hosts/web/wasm/StudioModuleHost.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using namespace dotloom;
using dotloom::page::enumValue;
using dotloom::page::seconds;

namespace {

StudioWebHost& host() {
    return page::studioHost();
}

// Runs a chrome command and marks the picture for redraw.
template <typename Work> auto edit(Work&& work) {
    struct Redraw {
        ~Redraw() { host().changed(); }
    } redraw;
    return work(host().studio());
}

std::string_view text(const char* value) {
    return value ? std::string_view(value) : std::string_view();
}

std::span<const uint8_t> bytes(const uint8_t* data, int length) {
    return data && length > 0 ? std::span<const uint8_t>(data, static_cast<std::size_t>(length))
                              : std::span<const uint8_t>();
}

// What the file calls hand back: bytes or text, valid until the next such call.
std::vector<uint8_t> output;
std::string message;

const char* reply(std::string text) {
    message = std::move(text);
    return message.c_str();
}

// Why the last animation or document call returned 0.
std::string lastError;

// The animation studio_animation_frames prepared, and one frame of it as RGBA.
std::optional<platform::Animation> prepared;
std::vector<uint8_t> frameRgba;

int putOutput(std::optional<std::vector<uint8_t>> bytes) {
    if (!bytes) return 0;
    output = std::move(*bytes);
    lastError.clear();
    return static_cast<int>(output.size());
}

StudioAnimationKind kindOf(int timelapse) {
    return timelapse ? StudioAnimationKind::timelapse : StudioAnimationKind::frames;
}

} // namespace

extern "C" {

// appearance: 0 light, 1 dark.
EMSCRIPTEN_KEEPALIVE void studio_init(double width, double height, double devicePixelRatio,
                                      double nowMs, int appearance) {
    host().start({width, height}, devicePixelRatio, seconds(nowMs),
                 appearance == 1 ? platform::Appearance::dark : platform::Appearance::light);
}

EMSCRIPTEN_KEEPALIVE void studio_resize(double width, double height, double devicePixelRatio) {
    host().resize({width, height}, devicePixelRatio);
}

EMSCRIPTEN_KEEPALIVE void studio_set_appearance(int appearance) {
    host().setAppearance(appearance == 1 ? platform::Appearance::dark
                                         : platform::Appearance::light);
}

// --- Input, as for the extension's module ---------------------------------------------

// Room for `count` samples of six doubles each: x, y, force, altitude angle, azimuth
// angle (radians), time (ms). Valid until the next call.
EMSCRIPTEN_KEEPALIVE double* studio_sample_buffer(int count) {
    return page::reserveSamples(count);
}

// kind: 0 finger, 1 stylus, 2 indirect pointer; phase: 0 began, 1 moved, 2 ended,
// 3 cancelled. The samples are the event's coalesced ones, oldest first.
EMSCRIPTEN_KEEPALIVE void studio_touch(int pointerId, int kind, int phase, int sampleCount) {
    const auto pointerKind = enumValue(kind, platform::TouchKind::indirectPointer);
    const auto touchPhase = enumValue(phase, WebTouchPhase::cancelled);
    const auto samples = page::takeSamples(sampleCount);
    if (pointerKind && touchPhase && samples)
        host().touch(pointerId, *pointerKind, *touchPhase, *samples);
}

// phase: 0 began, 1 changed, 2 ended (the pointer left or touched down).
EMSCRIPTEN_KEEPALIVE void studio_hover(int pointerId, int kind, int phase, double x, double y,
                                       double timeMs) {
    const auto pointerKind = enumValue(kind, platform::TouchKind::indirectPointer);
    const auto gesturePhase = enumValue(phase, WebGesturePhase::ended);
    if (pointerKind && gesturePhase)
        host().hover(pointerId, *pointerKind, *gesturePhase, {x, y}, seconds(timeMs));
}

// A pinch from the wheel or trackpad: `scale` is relative to the gesture's start.
EMSCRIPTEN_KEEPALIVE void studio_zoom(int phase, double scale, double x, double y) {
    if (auto gesturePhase = enumValue(phase, WebGesturePhase::ended))
        host().zoom(*gesturePhase, scale, {x, y});
}

EMSCRIPTEN_KEEPALIVE void studio_stylus_double_tap() {
    host().stylusDoubleTap();
}

// --- Clock and frames --------------------------------------------------------------

EMSCRIPTEN_KEEPALIVE void studio_advance_clock(double nowMs) {
    host().advanceClock(seconds(nowMs));
}

// Browser time (ms) at which the next timer falls due, or -1 when none waits.
EMSCRIPTEN_KEEPALIVE double studio_next_timer_ms() {
    const double next = host().nextTimerDate();
    return std::isfinite(next) ? next * 1000 : -1;
}

// Draws if needed; 1 when the framebuffer changed since the last call.
EMSCRIPTEN_KEEPALIVE int studio_render() {
    return host().render() ? 1 : 0;
}
// Straight-alpha RGBA rows, top first (an ImageData's layout).
EMSCRIPTEN_KEEPALIVE const uint8_t* studio_framebuffer() {
    return host().framebuffer().data();
}
EMSCRIPTEN_KEEPALIVE int studio_framebuffer_width() {
    return host().framebuffer().width();
}
EMSCRIPTEN_KEEPALIVE int studio_framebuffer_height() {
    return host().framebuffer().height();
}
// The pixels the last render redrew: left, top, right, bottom (exclusive).
EMSCRIPTEN_KEEPALIVE const int* studio_damage() {
    static int box[4];
    const platform::PixelBox& damage = host().damage();
    box[0] = damage.x0;
    box[1] = damage.y0;
    box[2] = damage.x1;
    box[3] = damage.y1;
    return box;
}

// --- The chrome ----------------------------------------------------------------------

// Grows whenever state() may read differently.
EMSCRIPTEN_KEEPALIVE double studio_version() {
    return static_cast<double>(host().version());
}
// The chrome's state as JSON (see StudioState.h); valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* studio_state() {
    return host().state().c_str();
}

// 1 when the name is a tool.
EMSCRIPTEN_KEEPALIVE int studio_set_tool(const char* name) {
    const auto tool = studioToolFromName(text(name));
    if (!tool) return 0;
    edit([&](StudioHost& studio) { studio.setTool(*tool); });
    return 1;
}

// 1 when the current tool takes a width; the width is held to 1…16.
EMSCRIPTEN_KEEPALIVE int studio_set_width(int width) {
    return edit([&](StudioHost& studio) { return studio.setBrushWidth(width); }) ? 1 : 0;
}

// Any hex form the kit parses; 0, with nothing changed, for text that is not a colour.
EMSCRIPTEN_KEEPALIVE int studio_set_color(const char* hex) {
    return edit([&](StudioHost& studio) { return studio.setColor(text(hex)); }) ? 1 : 0;
}

// name: verticalSymmetry, horizontalSymmetry, checkered, fillPaths, pixelGrid, tileGrid.
EMSCRIPTEN_KEEPALIVE int studio_set_toggle(const char* name, int on) {
    const std::string_view which = text(name);
    const bool value = on != 0;
    return edit([&](StudioHost& studio) {
        if (which == "verticalSymmetry")
            studio.setVerticalSymmetry(value);
        else if (which == "horizontalSymmetry")
            studio.setHorizontalSymmetry(value);
        else if (which == "checkered")
            studio.setCheckered(value);
        else if (which == "fillPaths")
            studio.setFillPaths(value);
        else if (which == "pixelGrid")
            studio.setPixelGrid(value);
        else if (which == "tileGrid")
            studio.setTileGrid(value);
        else
            return 0;
        return 1;
    });
}

EMSCRIPTEN_KEEPALIVE int studio_set_palette(const char* name) {
    return edit([&](StudioHost& studio) { return studio.setPalette(text(name)); }) ? 1 : 0;
}

// A palette of the visible colours of a picture the page decoded: straight-alpha RGBA
// rows, width × height × 4 bytes. 0 when it has none or the size is wrong.
EMSCRIPTEN_KEEPALIVE int studio_palette_from_image(const uint8_t* rgba, int width, int height,
                                                   const char* name) {
    if (!rgba || width < 1 || height < 1) return 0;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<uint8_t> bgra(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        bgra[i * 4] = rgba[i * 4 + 2];
        bgra[i * 4 + 1] = rgba[i * 4 + 1];
        bgra[i * 4 + 2] = rgba[i * 4];
        bgra[i * 4 + 3] = rgba[i * 4 + 3];
    }
    const auto image = platform::Image::make(width, height, std::move(bgra));
    if (!image) return 0;
    return edit([&](StudioHost& studio) {
        return studio.setPaletteFromImage(*image, std::string(text(name)));
    })
               ? 1
               : 0;
}

// 1 when the name is a command.
EMSCRIPTEN_KEEPALIVE int studio_command(const char* name) {
    const auto command = studioCommandFromName(text(name));
    if (!command) return 0;
    edit([&](StudioHost& studio) { studio.perform(*command); });
    return 1;
}

// Undoes or redoes until history entry `entry` (0-based) is the last one done; -1
// undoes everything.
EMSCRIPTEN_KEEPALIVE void studio_go_to_history(int entry) {
    edit([&](StudioHost& studio) { studio.goToHistoryEntry(entry); });
}

// 1 when each side is 1…256.
EMSCRIPTEN_KEEPALIVE int studio_new_sprite(int width, int height) {
    return edit([&](StudioHost& studio) { return studio.newSprite(width, height); }) ? 1 : 0;
}

// --- Files and storage -----------------------------------------------------------------

// The bytes of the last call that made some (studio_sprite_png, studio_export_palette,
// studio_animation_png, studio_document_file, studio_timelapse_file).
EMSCRIPTEN_KEEPALIVE const uint8_t* studio_output() {
    return output.data();
}
EMSCRIPTEN_KEEPALIVE int studio_output_length() {
    return static_cast<int>(output.size());
}

// Opens a PNG as one undo step, an animated PNG as its frames: "" on success, else
// why not (nothing changed).
EMSCRIPTEN_KEEPALIVE const char* studio_open_png(const uint8_t* png, int length) {
    return reply(edit([&](StudioHost& studio) { return openPng(studio, bytes(png, length)); }));
}

// The sprite the page kept (a still or animated PNG), with an empty history; 0 when
// the bytes cannot be one.
EMSCRIPTEN_KEEPALIVE int studio_restore_sprite(const uint8_t* png, int length) {
    return edit([&](StudioHost& studio) { return restoreSpritePng(studio, bytes(png, length)); })
               ? 1
               : 0;
}

// The sprite as a PNG in studio_output(), at `scale` 1…20 over `background` (any hex
// colour, or "" for none). 0 when it cannot be made.
EMSCRIPTEN_KEEPALIVE int studio_sprite_png(int scale, const char* background) {
    std::optional<ColorComponents> color;
    if (!text(background).empty()) {
        color = ColorComponents::fromHex(text(background));
        if (!color) return 0;
    }
    auto png = spritePng(host().studio(), scale, color);
    if (!png) return 0;
    output = std::move(*png);
    return 1;
}

// Reads a palette file (`length` bytes) and makes it current: "" on success, else
// the message naming the faulty line (nothing changed).
EMSCRIPTEN_KEEPALIVE const char* studio_import_palette(const uint8_t* data, int length,
                                                       const char* fileName) {
    const auto span = bytes(data, length);
    const std::string_view file(reinterpret_cast<const char*>(span.data()), span.size());
    return reply(
        edit([&](StudioHost& studio) { return importPaletteFile(studio, file, text(fileName)); }));
}

// The current palette as a "gpl", "hex" or "pal" file in studio_output(): "" on
// success, else why not.
EMSCRIPTEN_KEEPALIVE const char* studio_export_palette(const char* format) {
    auto written = exportPaletteFile(host().studio(), text(format));
    if (!written.text) return reply(written.error.message);
    output.assign(written.text->begin(), written.text->end());
    return reply({});
}

// Recent colours the page kept: RRGGBBAA values joined by commas, most recent first.
EMSCRIPTEN_KEEPALIVE void studio_restore_recent(const char* list) {
    std::vector<ColorComponents> colors;
    std::string_view rest = text(list);
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        if (auto color = ColorComponents::fromHex(rest.substr(0, comma))) colors.push_back(*color);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    edit([&](StudioHost& studio) { restoreRecentColors(studio, colors); });
}

// --- Frames, onion skin and animations ------------------------------------------------

// op: "add", "duplicate", "delete", "next", "previous". 1 when done, 0 when refused
// (the last frame is never deleted; nothing changes while a finger is down).
EMSCRIPTEN_KEEPALIVE int studio_frame_command(const char* op) {
    const std::string_view name = text(op);
    return edit([&](StudioHost& studio) {
        if (name == "add") return studio.addFrame();
        if (name == "duplicate") return studio.duplicateFrame();
        if (name == "delete") return studio.deleteFrame();
        if (name == "next") return studio.nextFrame();
        if (name == "previous") return studio.previousFrame();
        return false;
    })
               ? 1
               : 0;
}

// 0-based; 1 (and no step) for the current frame, 0 for one that does not exist.
EMSCRIPTEN_KEEPALIVE int studio_select_frame(int index) {
    if (index < 0) return 0;
    return edit([&](StudioHost& studio) { return studio.selectFrame(std::size_t(index)); }) ? 1 : 0;
}

// Moves the frame at `from` to `to` (0-based); the current frame stays current.
EMSCRIPTEN_KEEPALIVE int studio_move_frame(int from, int to) {
    if (from < 0 || to < 0) return 0;
    return edit([&](StudioHost& studio) {
        return studio.moveFrame(std::size_t(from), std::size_t(to));
    })
               ? 1
               : 0;
}

// The current frame's duration, 1…65535 ms.
EMSCRIPTEN_KEEPALIVE int studio_set_frame_duration(int milliseconds) {
    return edit([&](StudioHost& studio) { return studio.setFrameDuration(milliseconds); }) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void studio_set_onion_skin(int previous, int next) {
    edit([&](StudioHost& studio) { studio.setOnionSkin(previous != 0, next != 0); });
}

// Prepares the frames (timelapse 0) or the timelapse (1) enlarged `scale` (1…20)
// times for studio_animation_frame_rgba and friends; the frame count, or 0 (see
// studio_last_error). Enlarging is the page's to do where it can: scale 1 keeps the
// module's memory small.
EMSCRIPTEN_KEEPALIVE int studio_animation_frames(int timelapse, int scale) {
    prepared = studioAnimation(host().studio(), kindOf(timelapse), scale, lastError);
    frameRgba.clear();
    if (!prepared) return 0;
    lastError.clear();
    return static_cast<int>(prepared->frames.size());
}
EMSCRIPTEN_KEEPALIVE int studio_animation_width() {
    return prepared ? static_cast<int>(prepared->width()) : 0;
}
EMSCRIPTEN_KEEPALIVE int studio_animation_height() {
    return prepared ? static_cast<int>(prepared->height()) : 0;
}
// Frame i of the prepared animation as straight-alpha RGBA rows, top first; valid
// until the next call. Null for a frame that does not exist.
EMSCRIPTEN_KEEPALIVE const uint8_t* studio_animation_frame_rgba(int i) {
    if (!prepared || i < 0 || std::size_t(i) >= prepared->frames.size()) return nullptr;
    const auto bgra = prepared->frames[std::size_t(i)].image->bytes();
    frameRgba.resize(bgra.size());
    for (std::size_t p = 0; p + 3 < bgra.size(); p += 4) {
        frameRgba[p] = bgra[p + 2];
        frameRgba[p + 1] = bgra[p + 1];
        frameRgba[p + 2] = bgra[p];
        frameRgba[p + 3] = bgra[p + 3];
    }
    return frameRgba.data();
}
// In milliseconds; 0 for a frame that does not exist.
EMSCRIPTEN_KEEPALIVE int studio_animation_frame_duration(int i) {
    if (!prepared || i < 0 || std::size_t(i) >= prepared->frames.size()) return 0;
    return prepared->frames[std::size_t(i)].durationMs;
}

// The frames (0) or the timelapse (1) as a looping animated PNG at `scale` in
// studio_output(); its length, or 0 (see studio_last_error).
EMSCRIPTEN_KEEPALIVE int studio_animation_png(int timelapse, int scale) {
    return putOutput(studioAnimationPng(host().studio(), kindOf(timelapse), scale, lastError));
}

// Why the last animation, document or timelapse call returned 0; "" otherwise.
EMSCRIPTEN_KEEPALIVE const char* studio_last_error() {
    return lastError.c_str();
}

// --- Keeping the frames and the timelapse ---------------------------------------------

// Every frame at 1× with its duration, as an animated PNG in studio_output(); its
// length, or 0.
EMSCRIPTEN_KEEPALIVE int studio_document_file() {
    return putOutput(documentFile(host().studio(), lastError));
}

// Frames kept by studio_document_file (or a still PNG: one frame of 125 ms), with an
// empty history; the timelapse stays. 1 when restored, 0 (nothing changed) otherwise.
EMSCRIPTEN_KEEPALIVE int studio_restore_document(const uint8_t* data, int length) {
    return edit(
               [&](StudioHost& studio) { return restoreDocumentFile(studio, bytes(data, length)); })
               ? 1
               : 0;
}

// The timelapse's recorded pictures as an animated PNG in studio_output(); its
// length, or 0 while nothing is recorded.
EMSCRIPTEN_KEEPALIVE int studio_timelapse_file() {
    return putOutput(timelapseFile(host().studio(), lastError));
}

// Pictures kept by studio_timelapse_file in place of the present record; 1 when
// restored, 0 (nothing changed) otherwise. Restore the document first: a new
// sprite empties the record.
EMSCRIPTEN_KEEPALIVE int studio_restore_timelapse(const uint8_t* data, int length) {
    return edit([&](StudioHost& studio) {
        return restoreTimelapseFile(studio, bytes(data, length));
    })
               ? 1
               : 0;
}

} // extern "C"
