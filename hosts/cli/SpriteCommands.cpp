/*
 * Registers the "sprite" subcommands. Each one edits PNG files through a SpriteDocument, except
 * "new", which writes a blank picture. Most are built by addSpriteCommand from a Prepare: at run
 * time prepare checks the options once and returns an Edit. FileArguments then runs that edit for
 * each input and output pair, reading and writing outside the document lock and editing inside it.
 * Options live in shared structs captured by both the CLI11 bindings and the prepare lambdas, so
 * prepare sees the parsed values. Edits made with inPlace change the controller and return its
 * bitmap, while export builds a new, enlarged image instead.
 */
#include "hosts/cli/Arguments.h"
#include "hosts/cli/CommandErrors.h"
#include "hosts/cli/Commands.h"
#include "hosts/cli/Examples.h"
#include "hosts/cli/FileArguments.h"
#include "hosts/cli/Files.h"
#include "hosts/cli/PaletteFiles.h"
#include "hosts/cli/SpriteDocument.h"
#include "hosts/cli/Streams.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Png.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>

namespace dotloom::cli {

namespace {

// What a sprite command does to the document, producing the picture to write.
using Edit = std::function<platform::ImageRef(SpriteDocument&)>;
// Checks and converts the command's options (throwing UsageError) before any
// file is opened, then returns the edit.
using Prepare = std::function<Edit()>;

const char* const colorHelp = "RGB, RGBA, RRGGBB or RRGGBBAA with an optional '#', or clear";

// The kit is written for one thread (its documents share palettes and lazily made
// constants): a batch makes and edits its documents one at a time, and reads,
// decodes, encodes and writes the files in parallel around that.
std::mutex& documentMutex() {
    // A function-local static is built once, on first use, so every batch worker locks the same
    // mutex.
    static std::mutex mutex;
    return mutex;
}

// Adds `name` with the inputs and outputs every sprite edit has (FileArguments).
CLI::App* addSpriteCommand(CLI::App& sprite, const std::string& name,
                           const std::string& description, Prepare prepare) {
    CLI::App* command = sprite.add_subcommand(name, description);
    const auto files = FileArguments::addTo(*command);
    command->footer(spriteExamples(name));
    // prepare runs once for each invocation, so bad options fail before any file is read, and the
    // single Edit it returns serves every file pair.
    command->callback([files, prepare] {
        const Edit edit = prepare();
        // The lambda captures edit by reference; this is valid because run is called inside this
        // callback, while edit still lives.
        files->run([&edit](const std::string& input, const std::string& output) {
            platform::ImageRef picture = readPngInput(input);
            platform::ImageRef result;
            {
                // Only the making and editing of the document happen under the lock; decoding has
                // already happened above.
                const std::lock_guard lock(documentMutex());
                SpriteDocument document = SpriteDocument::make(picture, input);
                // The document holds its own copy; on a large picture the
                // decoded one would only add to the peak.
                picture.reset();
                result = edit(document);
            }
            // Encoding and writing come after the lock is released, so other files' edits can
            // proceed in the meantime.
            writePngOutput(output, *result);
        });
    });
    return command;
}

// An edit that changes the document in place; the result is its bitmap.
template <class Change> Edit inPlace(Change change) {
    // The change is copied into the returned Edit, so it outlives the prepare call that built it.
    return [change](SpriteDocument& document) {
        change(document.controller());
        return document.picture();
    };
}

// Brushes are square, so size 3 gives a 3x3 dab; 0, negatives and anything above pngMaxSide are
// refused before any file is read.
PixelSize brushSize(const std::string& option, int64_t size) {
    if (size < 1 || size > platform::pngMaxSide)
        throw UsageError(option + ": " + std::to_string(size) + " is not a brush size (1 to " +
                         std::to_string(platform::pngMaxSide) + ")");
    return {size, size};
}

void addPaint(CLI::App& sprite) {
    struct Options {
        std::string at, color;
        int64_t size = 1;
        bool vertical = false, horizontal = false, checkered = false;
    };
    auto o = std::make_shared<Options>();
    CLI::App* c = addSpriteCommand(sprite, "paint", "Paint one square brush dab.", [o] {
        const PixelPoint at = parsePoint("--at", o->at);
        const ColorComponents color = parseColor("--color", o->color);
        const PixelSize size = brushSize("--size", o->size);
        // [=] copies at, color, size and the shared options pointer into the edit, so later files
        // see the same values.
        return inPlace([=](DocumentController& d) {
            // The modes are set on every run, because SpriteDocument::make gives each file a new
            // controller.
            d.verticalSymmetry = o->vertical;
            d.horizontalSymmetry = o->horizontal;
            d.checkeredDrawingMode = o->checkered;
            d.brushPaint(color, at, size);
        });
    });
    c->add_option("--at", o->at, "X,Y of the dab's top-left pixel (--at=-1,2 for negatives)")
        ->required();
    c->add_option("--color", o->color, std::string(colorHelp) + "; clear erases")->required();
    c->add_option("--size", o->size, "the dab's side in pixels")->capture_default_str();
    c->add_flag("--vertical-symmetry", o->vertical, "mirror the dab left-right");
    c->add_flag("--horizontal-symmetry", o->horizontal, "mirror the dab top-bottom");
    c->add_flag("--checkered", o->checkered,
                "paint only pixels whose column and row differ in parity");
}

// Whether a fill that stopped at its limit left part of its region: a pixel it
// painted still touches one of the colour it replaced.
bool fillStoppedShort(const DocumentController& d, const ColorComponents& from) {
    // The method reports whether any pixel the fill recorded has a neighbour on the canvas that
    // still holds the replaced colour. Example: a limit of 4 inside a 3x3 square of one colour
    // paints 4 pixels, and some of them still touch old-colour pixels, so it returns true.
    const auto& pixels = *d.contextDataManager();
    const int64_t width = d.context()->width(), height = d.context()->height();
    for (const auto& entry : d.currentOperationPixelPoints) {
        const PixelPoint p = entry.point;
        // Only the four edge neighbours are checked; a diagonal neighbour is not part of the
        // region.
        for (const PixelPoint n : {PixelPoint{p.x + 1, p.y}, PixelPoint{p.x - 1, p.y},
                                   PixelPoint{p.x, p.y + 1}, PixelPoint{p.x, p.y - 1}})
            if (n.x >= 0 && n.y >= 0 && n.x < width && n.y < height &&
                pixels.colorComponents(n) == from)
                return true;
    }
    return false;
}

void addFill(CLI::App& sprite) {
    struct Options {
        std::string at, color;
        int64_t limit = 0;
    };
    auto o = std::make_shared<Options>();
    CLI::App* c = addSpriteCommand(
        sprite, "fill", "Flood-fill the region of one colour around a pixel.", [o] {
            const PixelPoint at = parsePoint("--at", o->at);
            const ColorComponents color = parseColor("--color", o->color);
            const int64_t limit = o->limit;
            return inPlace([=](DocumentController& d) {
                d.toolColorComponents = color;
                // The whole region unless a limit is asked for.
                d.fill(at, limit > 0 ? limit : d.context()->width() * d.context()->height());
                // A fill that painted fewer pixels than the limit covered its whole region. Only
                // one that hit the limit exactly may have stopped short, and the neighbour scan
                // decides which.
                if (limit > 0 && d.currentOperationPixelPoints.size() == size_t(limit) &&
                    fillStoppedShort(d, *d.fillFromColorComponents))
                    warn("sprite fill: stopped at the --limit of " + std::to_string(limit) +
                         " pixels; part of the region keeps its colour");
            });
        });
    c->add_option("--at", o->at, "X,Y of the start pixel; a point off the sprite changes nothing")
        ->required();
    c->add_option("--color", o->color, colorHelp)->required();
    c->add_option("--limit", o->limit,
                  "paint at most N pixels, as the drawing kit's bounded fill does (" +
                      std::to_string(DocumentController::maximumFillCount) +
                      " in the app); default: the whole region")
        ->check(CLI::Range(int64_t(1), platform::pngMaxPixels));
}

void addShade(CLI::App& sprite) {
    struct Options {
        bool highlight = false, shadow = false;
        std::string at, palette;
        int64_t size = 1;
    };
    auto o = std::make_shared<Options>();
    CLI::App* c =
        addSpriteCommand(sprite, "shade", "Repaint a square one step lighter or darker.", [o] {
            // Equal means both flags or neither were given, so this one test catches both
            // mistakes.
            if (o->highlight == o->shadow)
                throw UsageError("sprite shade: give exactly one of --highlight and --shadow");
            const PixelPoint at = parsePoint("--at", o->at);
            const PixelSize size = brushSize("--size", o->size);
            PaletteRef palette =
                o->palette.empty() ? nullptr : paletteArgument("--palette", o->palette);
            return inPlace([=](DocumentController& d) {
                d.palette = palette;
                if (o->highlight)
                    d.highlight(at, size);
                else
                    d.shadow(at, size);
            });
        });
    c->add_flag("--highlight", o->highlight, "one step lighter");
    c->add_flag("--shadow", o->shadow, "one step darker");
    c->add_option("--at", o->at, "X,Y of the square's top-left pixel")->required();
    c->add_option("--size", o->size, "the square's side in pixels")->capture_default_str();
    c->add_option("--palette", o->palette, "whose rule applies, a name or file (default dl16)");
}

void addMove(CLI::App& sprite) {
    auto by = std::make_shared<std::string>();
    CLI::App* c =
        addSpriteCommand(sprite, "move", "Shift the picture, wrapping around the edges.", [by] {
            // The offset is parsed as whole pixels and then converted, because undoableMove takes
            // doubles.
            const PixelPoint delta = parsePoint("--by", *by);
            return inPlace([=](DocumentController& d) {
                d.undoableMove({double(delta.x), double(delta.y)});
            });
        });
    c->add_option("--by", *by, "DX,DY in pixels (--by=-3,4 for negatives)")->required();
}

void addFlip(CLI::App& sprite) {
    auto vertical = std::make_shared<bool>(false);
    CLI::App* c = addSpriteCommand(sprite, "flip", "Mirror the picture left-right.", [vertical] {
        return inPlace([=](DocumentController& d) { d.flip(*vertical); });
    });
    c->add_flag("--vertical", *vertical, "mirror top-bottom instead");
}

void addRotate(CLI::App& sprite) {
    auto direction = std::make_shared<std::string>();
    CLI::App* c =
        addSpriteCommand(sprite, "rotate", "Turn the picture a quarter turn.", [direction] {
            // Any value other than "left" turns right; the IsMember check below limits the value
            // to these two words.
            const auto turn = *direction == "left" ? DocumentController::RotateDirection::left
                                                   : DocumentController::RotateDirection::right;
            return inPlace([=](DocumentController& d) { d.rotate(turn); });
        });
    c->add_option("--direction", *direction, "left (anticlockwise) or right (clockwise)")
        ->required()
        ->check(CLI::IsMember({"left", "right"}));
}

void addOutline(CLI::App& sprite) {
    struct Options {
        std::string color, palette;
    };
    auto o = std::make_shared<Options>();
    CLI::App* c = addSpriteCommand(
        sprite, "outline",
        "Paint every clear pixel next to a visible one, in a colour or the neighbour's shadow.",
        [o] {
            std::optional<ColorComponents> color;
            // An empty --color leaves color unset, and outline receives it that way.
            if (!o->color.empty()) color = parseColor("--color", o->color);
            PaletteRef palette =
                o->palette.empty() ? nullptr : paletteArgument("--palette", o->palette);
            return inPlace([=](DocumentController& d) {
                d.palette = palette;
                d.outline(color);
            });
        });
    c->add_option("--color", o->color,
                  std::string(colorHelp) + "; default: the shadow of the "
                                           "neighbouring colour");
    c->add_option("--palette", o->palette,
                  "whose shadow rule applies, a name or file (default dl16)");
}

void addPosterize(CLI::App& sprite) {
    addSpriteCommand(sprite, "posterize", "Reduce each colour channel to 4 levels.",
                     [] { return inPlace([](DocumentController& d) { d.posterize(); }); });
}

void addTrim(CLI::App& sprite) {
    addSpriteCommand(sprite, "trim",
                     "Crop to the visible pixels (an unchanged copy when nothing is visible).",
                     [] { return inPlace([](DocumentController& d) { d.trimCanvas(); }); });
}

// A picture the command writes must be one it can read back: the same pixel
// limits as for input. Beyond them, say how far this sprite can go.
void checkExportSize(double scale, int64_t width, int64_t height) {
    // side gives the rounded-up size shown in the message, and fits applies the same rounding to
    // test a candidate scale.
    const auto side = [scale](int64_t extent) { return std::ceil(double(extent) * scale); };
    const auto fits = [&](double s) {
        const double w = std::ceil(double(width) * s), h = std::ceil(double(height) * s);
        return w <= platform::pngMaxSide && h <= platform::pngMaxSide &&
               w * h <= double(platform::pngMaxPixels);
    };
    if (fits(scale)) return;
    // The estimate takes the tighter of two bounds: pngMaxSide divided by the longer side, and the
    // square root of pngMaxPixels over the area.
    int64_t largest =
        std::min(platform::pngMaxSide / std::max(width, height),
                 int64_t(std::sqrt(double(platform::pngMaxPixels) / double(width * height))));
    // Rounding can leave the estimate one step too high, so it steps down until fits agrees. It
    // can reach 0 when even scale 1 does not fit.
    while (largest > 0 && !fits(double(largest)))
        --largest;
    throw UsageError("--scale: " + CLI::detail::to_string(scale) + " makes a picture of " +
                     CLI::detail::to_string(side(width)) + " x " +
                     CLI::detail::to_string(side(height)) + " pixels, over the limit of " +
                     std::to_string(platform::pngMaxSide) + " a side and " +
                     std::to_string(platform::pngMaxPixels) +
                     " in all; the largest scale for this " + std::to_string(width) + " x " +
                     std::to_string(height) + " sprite is " + std::to_string(largest));
}

void addExport(CLI::App& sprite) {
    struct Options {
        double scale = 10;
        std::string background;
    };
    auto o = std::make_shared<Options>();
    CLI::App* c = addSpriteCommand(
        sprite, "export", "Enlarge the picture with hard pixel edges, over an optional background.",
        [o] {
            std::optional<platform::Color> background;
            if (!o->background.empty())
                background = uiColor(parseColor("--background", o->background));
            const double scale = o->scale;
            // Export returns a new image rather than the edited bitmap, so it is built as a plain
            // Edit instead of with inPlace.
            return Edit([=](SpriteDocument& document) {
                const auto& bitmap = document.controller().context();
                // The size is checked against the document's own bitmap, under the lock, before
                // exportImage is asked for the picture.
                checkExportSize(scale, bitmap->width(), bitmap->height());
                platform::ImageRef image = document.controller().exportImage(scale, background);
                // A null image from exportImage is reported as a scale that gives no side in the
                // range from 1 to maximumExportSide.
                if (!image)
                    throw UsageError("--scale: " + CLI::detail::to_string(scale) +
                                     " gives no picture of 1 to " +
                                     std::to_string(DocumentController::maximumExportSide) +
                                     " pixels on a side");
                return image;
            });
        });
    c->add_option("--scale", o->scale, "enlargement factor")
        ->capture_default_str()
        ->check(CLI::Validator(
            [](std::string& text) { return text.empty() ? std::string("empty value") : ""; }, "",
            "not empty"));
    c->add_option("--background", o->background, std::string(colorHelp) + "; default clear");
}

void addNew(CLI::App& sprite) {
    struct Options {
        int64_t width = 0;
        int64_t height = 0;
        std::string output;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = sprite.add_subcommand("new", "Write a fully transparent W x H sprite.");
    command->add_option("W", options->width, "width in pixels")->required();
    command->add_option("H", options->height, "height in pixels")->required();
    command
        ->add_option("-o,--output", options->output, "the PNG file to write; - for standard output")
        ->required();
    command->callback([options] {
        // The output target is checked before the size, so a terminal is refused even when the
        // size is also wrong.
        refuseTerminalOutput(options->output);
        // The area test catches sizes whose sides each fit but whose pixel count exceeds
        // pngMaxPixels.
        if (options->width < 1 || options->height < 1 || options->width > platform::pngMaxSide ||
            options->height > platform::pngMaxSide ||
            options->width * options->height > platform::pngMaxPixels)
            throw UsageError("sprite new: " + std::to_string(options->width) + "x" +
                             std::to_string(options->height) + " is not a sprite size (1 to " +
                             std::to_string(platform::pngMaxSide) + " on a side)");
        const auto context = platform::BitmapContext::make(options->width, options->height);
        if (!context) throw UsageError("sprite new: size too large");
        // No SpriteDocument is made here: the fresh context's image is written directly.
        writePngOutput(options->output, *context->makeImage());
    });
}

} // namespace

void registerSpriteCommands(CLI::App& app) {
    CLI::App* sprite = app.add_subcommand("sprite", "Edit sprites in PNG files.");
    // Exactly one subcommand is required, so a bare "sprite" is a usage error.
    sprite->require_subcommand(1);
    sprite->footer(spriteExamples(""));
    addNew(*sprite);
    addPaint(*sprite);
    addFill(*sprite);
    addShade(*sprite);
    addMove(*sprite);
    addFlip(*sprite);
    addRotate(*sprite);
    addOutline(*sprite);
    addPosterize(*sprite);
    addTrim(*sprite);
    addExport(*sprite);
}

} // namespace dotloom::cli
