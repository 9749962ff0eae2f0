/*
 * Registers "palette" with three subcommands, exactly one of which must be given. show prints a
 * built-in or file palette as RRGGBB lines. convert rewrites a palette in the format named by the
 * output's extension. from-image reads a one-pixel-tall PNG as a palette and prints RRGGBBAA lines
 * or writes a file. Each subcommand keeps its arguments in a shared_ptr its callback captures, and
 * resolves names and files through the PaletteFiles helpers.
 */
#include "hosts/cli/Arguments.h"
#include "hosts/cli/CommandErrors.h"
#include "hosts/cli/Commands.h"
#include "hosts/cli/Files.h"
#include "hosts/cli/PaletteFiles.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

namespace dotloom::cli {

namespace {

const char* const paletteHelp = "dl16, rrggbb, hhhhssbb, rrrgggbb or a .gpl, .hex or .pal file";

void addShow(CLI::App& palette) {
    auto name = std::make_shared<std::string>();
    CLI::App* show =
        palette.add_subcommand("show", "Print a palette, one colour a line as RRGGBB, in order.");
    show->add_option("NAME", *name, paletteHelp)->required();
    show->callback([name] {
        const PaletteRef palette = paletteArgument("NAME", *name);
        for (const ColorComponents& color : palette->colors())
            std::cout << rgbHex(color) << '\n';
    });
}

void addConvert(CLI::App& palette) {
    struct Options {
        std::string input, output;
    };
    auto o = std::make_shared<Options>();
    CLI::App* convert = palette.add_subcommand(
        "convert", "Write a palette as a .gpl, .hex or .pal file, the format chosen by OUT's "
                   "extension.");
    convert->add_option("IN", o->input, paletteHelp)->required();
    convert->add_option("OUT", o->output, "the palette file to write (may be IN)")->required();
    convert->callback([o] {
        // The output format is resolved before IN is read, so a bad extension fails as a usage
        // error with no file touched.
        const PaletteFormat format = outputPaletteFormat("OUT", o->output);
        const PaletteRef palette = paletteArgument("IN", o->input);
        // IN is passed as the source so a palette too big for any file is blamed on where its
        // colours came from. OUT may equal IN because IN has been fully read by this point.
        writePaletteFileAt(o->output, format, *palette, o->input);
    });
}

void addFromImage(CLI::App& palette) {
    struct Options {
        std::string input, output;
    };
    auto o = std::make_shared<Options>();
    CLI::App* fromImage = palette.add_subcommand(
        "from-image",
        "Read the palette of a one-pixel-tall PNG: print it one colour a line as RRGGBBAA "
        "(translucent colours premultiplied), or write it to a palette file with -o.");
    fromImage->add_option("FILE", o->input, "a PNG one pixel tall")->required();
    fromImage->add_option("-o,--output", o->output,
                          "a .gpl, .hex or .pal file to write instead (red, green and blue "
                          "only; at most 256 colours)");
    fromImage->callback([o] {
        std::optional<PaletteFormat> format;
        // As in convert, the output extension is checked before the PNG is read.
        if (!o->output.empty()) format = outputPaletteFormat("--output", o->output);
        const platform::ImageRef image = readPngFile(o->input);
        // The palette is named after the file's stem: "sunset.png" gives "sunset".
        const std::string name = std::filesystem::path(o->input).stem().string();
        const PaletteRef palette = Palette::fromImage(name, *image, 1, {});
        // A null palette is reported as the image not being one pixel tall, using its actual
        // height.
        if (!palette)
            throw FileError(o->input, "not a palette image: it is " +
                                          std::to_string(image->height()) + " pixels tall, not 1");
        // Returning the void call ends the callback, so nothing is printed when a file is written.
        if (format) return writePaletteFileAt(o->output, *format, *palette, o->input);
        for (const ColorComponents& color : palette->colors())
            std::cout << rgbaHex(color) << '\n';
    });
}

} // namespace

void registerPaletteCommands(CLI::App& app) {
    CLI::App* palette =
        app.add_subcommand("palette", "Built-in palettes, palette files and palette images.");
    // CLI11 reads a positive count here as exactly that many, so bare "palette" is a usage error.
    palette->require_subcommand(1);
    addShow(*palette);
    addConvert(*palette);
    addFromImage(*palette);
}

} // namespace dotloom::cli
