#pragma once

#include "hosts/session/SessionScript.h"
#include "hosts/studio/PhotoImport.h"
#include "hosts/studio/StudioHost.h"
#include "kit/values/ColorComponents.h"
#include "stickers/StickerTarget.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dotloom::session {

// A recorded session of the Studio editor (`"host": "studio"`): the canvas area,
// the first sprite and palette, and the steps a person took. The extension's input
// steps keep their meaning; the Studio adds its own controls. Documented in the
// README beside the extension's scripts.

struct ChooseTool {
    StudioTool tool = StudioTool::pencil;
};
struct SetWidth {
    int64_t width = 1;
};
struct SetColor {
    ColorComponents color;
};
struct SetSymmetry {
    std::optional<bool> vertical;
    std::optional<bool> horizontal;
};
struct SetMode {
    enum class Mode { checkered, fillPaths, pixelGrid, tileGrid } mode = Mode::checkered;
    bool on = false;
};
struct ChoosePalette {
    std::string name;
};
struct RunCommand {
    StudioCommand command = StudioCommand::undo;
};
// A finger tap on sprite pixel (x, y), through the present zoom.
struct PixelTap {
    int64_t x = 0;
    int64_t y = 0;
};

// {"frame": "add"|"duplicate"|"delete"|"next"|"previous"}.
struct FrameCommand {
    enum class Op { add, duplicate, remove, next, previous } op = Op::add;
};
// {"frame": N}: choose frame N, counted from 0.
struct ChooseFrame {
    int64_t index = 0;
};
// {"duration": MS}: the current frame's.
struct SetDuration {
    int64_t milliseconds = 125;
};
struct SetOnionSkin {
    std::optional<bool> previous;
    std::optional<bool> next;
};
// {"export": …} (the frames) or {"timelapse": …}: an animated PNG or a GIF.
struct ExportAnimation {
    bool timelapse = false;
    std::string file;
    int64_t scale = 1;
};

// {"importPhoto": {"file": …, "size": W | [W, H], "fit": …, "colors": K | "palette": …,
// "dither": …, "strength": 0-1, "alphaThreshold": N, "background": HEX}}: a photo
// beneath the script's folder made the sprite, as the page's dialog does.
struct ImportPhotoStep {
    std::string file;
    PhotoImportOptions options;
};

// {"sticker": {"file": "F.webp", "for": "whatsapp"}}: the sprite as a sticker for a
// messenger, in the format the file name's extension asks for.
struct ExportSticker {
    std::string file;
    stickers::StickerTarget target = stickers::StickerTarget::whatsapp;
};
// {"addToPack": {"emoji": "😀"}}: the sprite as it is now, into the script's pack.
struct AddToPack {
    std::vector<std::string> emoji;
};
// {"pack": {"file": "P.zip", "for": T, "title": …, "author": …}}: the pack's ZIP.
struct ExportPack {
    std::string file;
    stickers::StickerTarget target = stickers::StickerTarget::whatsapp;
    std::string title, author;
};

using StudioStep =
    std::variant<Step, ChooseTool, SetWidth, SetColor, SetSymmetry, SetMode, ChoosePalette,
                 RunCommand, PixelTap, FrameCommand, ChooseFrame, SetDuration, SetOnionSkin,
                 ExportAnimation, ExportSticker, AddToPack, ExportPack, ImportPhotoStep>;

struct StudioScript {
    Screen screen{512, 512, 2};
    int64_t spriteWidth = 16;
    int64_t spriteHeight = 16;
    Appearance appearance = Appearance::light;
    std::string palette = "dl16";
    Settings settings;
    std::vector<StudioStep> steps;
};

struct StudioParseResult {
    std::optional<StudioScript> script; // absent => error names the problem in one line
    std::string error;
};

// True when the text is a JSON object whose "host" is "studio".
bool isStudioScript(std::string_view json);
// Checks the whole script before anything runs: every step and value.
StudioParseResult parseStudioScript(std::string_view json);

} // namespace dotloom::session
