/*
 * Registers "pixelate", which turns photos into small sprites with a limited set of colours. CLI11
 * fills raw PixelateOptions, and checked converts them once into a Conversion holding the size,
 * fit, kit options and optional palette output. This happens before any photo is read, so bad
 * options fail before any work is done. FileArguments then calls convert for each input and output
 * pair with that shared Conversion. convert decodes, sizes, downscales, pixelates and writes the
 * PNG, then optionally the palette used.
 */
#include "hosts/cli/Arguments.h"
#include "hosts/cli/CommandErrors.h"
#include "hosts/cli/Commands.h"
#include "hosts/cli/FileArguments.h"
#include "hosts/cli/Files.h"
#include "hosts/cli/PaletteFiles.h"
#include "hosts/cli/Streams.h"
#include "kit/photo/PhotoDownscale.h"
#include "kit/photo/PhotoPalette.h"
#include "kit/photo/PhotoPixelator.h"
#include "platform/photo/Photo.h"

#include <CLI/CLI.hpp>

#include <filesystem>

namespace dotloom::cli {

namespace {

// Option values as CLI11 parses them; these defaults are what capture_default_str shows in the
// help.
struct PixelateOptions {
    std::string size, fit = "contain", palette, dither = "none", background, writePalette;
    int colors = 16;
    double strength = 1;
    int alphaThreshold = 128;
};

// The sprite size asked for: both sides, or only the longer one (0 for the other).
PixelSize parseSize(const std::string& text) {
    const auto fail = [&text]() -> PixelSize {
        throw UsageError("--size: '" + text + "' is not a sprite size (W or WxH, each 1 to " +
                         std::to_string(photoMaxSide) + ")");
    };
    // At most four digits are accepted before stoll, so it can neither throw nor overflow; then
    // the range 1 to photoMaxSide applies. A sign, a space or "0" fails.
    const auto side = [&](const std::string& part) {
        if (part.empty() || part.size() > 4 ||
            part.find_first_not_of("0123456789") != std::string::npos)
            fail();
        const int64_t value = std::stoll(part);
        if (value < 1 || value > photoMaxSide) fail();
        return value;
    };
    // Only the first 'x' or 'X' splits. "32x32" gives {32,32}, "48" gives {48,0}, and "3x4x5"
    // fails because "4x5" is not all digits.
    const size_t x = text.find_first_of("xX");
    // A height of 0 marks that only the longer side was given.
    if (x == std::string::npos) return {side(text), 0};
    return {side(text.substr(0, x)), side(text.substr(x + 1))};
}

// The conversion the options describe, checked before any file is read.
struct Conversion {
    PixelSize size;
    PhotoFit fit = PhotoFit::contain;
    dotloom::PixelateOptions kit;
    std::optional<PaletteFormat> paletteFormat;
    std::string palettePath;
};

// paletteGiven comes from CLI11's count of --palette rather than from the string's contents.
// inputs lets --write-palette refuse a batch.
Conversion checked(const PixelateOptions& o, bool paletteGiven, size_t inputs) {
    Conversion c;
    c.size = parseSize(o.size);
    c.fit = *photoFitFromRaw(o.fit); // CLI11 checked the name
    c.kit.mapping.dither = *photoDitherFromRaw(o.dither);
    c.kit.colors = o.colors;
    c.kit.mapping.strength = o.strength;
    c.kit.mapping.alphaThreshold = o.alphaThreshold;
    if (paletteGiven) {
        const PaletteRef palette = paletteArgument("--palette", o.palette);
        // Only the colours are kept; the palette object itself is released here.
        c.kit.palette = palette->colors();
    }
    if (!o.background.empty()) c.kit.background = parseColor("--background", o.background);
    if (!o.writePalette.empty()) {
        // There is a single palette path, so several inputs would all write to the same file.
        if (inputs > 1)
            throw UsageError("--write-palette: takes one input, not " + std::to_string(inputs));
        // The extension is checked here, before any photo is decoded.
        c.paletteFormat = outputPaletteFormat("--write-palette", o.writePalette);
        c.palettePath = o.writePalette;
    }
    return c;
}

void convert(const Conversion& c, const std::string& input, const std::string& output) {
    const platform::PhotoDecodeResult photo =
        platform::decodePhoto(readInputBytes(input, pngFileLimit));
    if (!photo.image) throw FileError(inputName(input), photo.error);
    // With a height of 0, photoSizeKeepingShape computes the full size from the photo's own width
    // and height.
    const PixelSize size = c.size.height ? c.size
                                         : photoSizeKeepingShape(c.size.width, photo.image->width(),
                                                                 photo.image->height());
    const LinearPicture small = downscalePhoto(PhotoPixels::of(*photo.image), size, c.fit);
    const PixelatedPhoto sprite = pixelatePhoto(small, c.kit);
    writePngOutput(output, *sprite.image);
    // Without --write-palette the sprite is the only output.
    if (!c.paletteFormat) return;
    const std::string name =
        isStandardStream(input) ? "photo" : std::filesystem::path(input).stem().string();
    // The palette is built from sprite.palette, the colours pixelatePhoto returned with the
    // sprite.
    const Palette palette(name, std::nullopt, sprite.palette, 1, {});
    writePaletteFileAt(c.palettePath, *c.paletteFormat, palette, inputName(input));
}

const char* const footer =
    R"(The photo is averaged down in linear light, then each pixel takes the nearest
colour of the palette, measured in the OKLab space. Without --palette, the
--colors that stand for the photo best are chosen from it. With --size W alone,
the longer side is W and the other follows the photo's shape. Pixels less
opaque than --alpha-threshold (1 to 255) become clear, the rest opaque.
Reads PNG, JPEG, WebP and the first frame of a GIF, upright by their EXIF
orientation, up to 16384 pixels a side and 67108864 in all.

Examples:
  dotloom pixelate cat.jpg -o cat.png --size 48 --colors 12
  dotloom pixelate face.png -o face.png --size 32x32 --fit cover --palette dl16 --dither bayer4
  dotloom pixelate photos/*.jpg --outdir sprites --size 64 --colors 16 --jobs 4
  dotloom pixelate - -o - --size 32 < cat.jpg > cat-32.png)";

} // namespace

void registerPixelateCommand(CLI::App& app) {
    auto o = std::make_shared<PixelateOptions>();
    CLI::App* c = app.add_subcommand(
        "pixelate", "Turn a photo into a sprite: downscale, choose the colours, dither.");
    const auto files = FileArguments::addTo(
        *c, {"the photos to read (PNG, JPEG, WebP or GIF); - reads standard input", ".png"});
    c->footer(footer);
    c->add_option("--size", o->size, "the sprite's size, WxH, or W for the longer side (1 to 256)")
        ->required();
    c->add_option("--fit", o->fit,
                  "contain (whole photo, clear padding), cover (cropped to fill) or stretch")
        ->check(CLI::IsMember({"contain", "cover", "stretch"}))
        ->capture_default_str();
    // The option is kept so --palette can exclude it: giving both is a CLI11 error, since a fixed
    // palette decides the colours.
    CLI::Option* colors = c->add_option("--colors", o->colors, "how many colours to choose")
                              ->check(CLI::Range(photoMinColors, photoMaxColors))
                              ->capture_default_str();
    c->add_option("--palette", o->palette,
                  "use these colours instead: dl16, rrggbb, hhhhssbb, rrrgggbb or a .gpl, .hex "
                  "or .pal file")
        ->excludes(colors);
    c->add_option("--dither", o->dither, "none, bayer2, bayer4, bayer8 or floyd-steinberg")
        ->check(CLI::IsMember({"none", "bayer2", "bayer4", "bayer8", "floyd-steinberg"}))
        ->capture_default_str();
    c->add_option("--strength", o->strength, "how strongly to dither, 0 to 1")
        ->check(CLI::Range(0.0, 1.0))
        ->capture_default_str();
    c->add_option("--alpha-threshold", o->alphaThreshold,
                  "the opacity (1 to 255) from which a pixel shows")
        ->check(CLI::Range(1, 255))
        ->capture_default_str();
    c->add_option("--background", o->background,
                  "a colour laid under the photo first (RGB, RGBA, RRGGBB or RRGGBBAA)");
    c->add_option("--write-palette", o->writePalette,
                  "also write the colours used to a .gpl, .hex or .pal file");
    c->callback([o, files, c] {
        // c is captured only to ask how many times --palette appeared; the Conversion is built
        // once for the whole batch.
        const Conversion conversion = checked(*o, c->count("--palette") > 0, files->inputCount());
        // Every input shares the one checked Conversion, captured by reference.
        files->run([&conversion](const std::string& input, const std::string& output) {
            convert(conversion, input, output);
        });
    });
}

} // namespace dotloom::cli
