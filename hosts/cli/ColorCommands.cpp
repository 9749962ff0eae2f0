/*
 * Registers the color group with its parse, highlight and shadow subcommands. Each subcommand
 * keeps its option storage in a shared_ptr that its callback captures, because CLI11 writes the
 * parsed values there before the callback runs.
 */
#include "hosts/cli/Arguments.h"
#include "hosts/cli/Commands.h"
#include "hosts/cli/PaletteFiles.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace dotloom::cli {

namespace {

const char* const colorHelp = "RGB, RGBA, RRGGBB or RRGGBBAA with an optional '#', or clear";

void addParse(CLI::App& color) {
    // Heap storage outlives addParse and stays alive as long as the callback that reads it.
    auto text = std::make_shared<std::string>();
    CLI::App* parse = color.add_subcommand(
        "parse", "Print the red, green, blue and opacity of a colour in decimal.");
    parse->add_option("TEXT", *text, colorHelp)->required();
    parse->callback([text] {
        const ColorComponents c = parseColor("TEXT", *text);
        // The int() casts make each component print as a decimal number.
        std::cout << int(c.red) << ' ' << int(c.green) << ' ' << int(c.blue) << ' '
                  << int(c.opacity) << '\n';
    });
}

// highlight and shadow differ only in the palette rule they apply.
void addDerivation(CLI::App& color, const std::string& name, const std::string& description,
                   ColorComponents (Palette::*derive)(const ColorComponents&) const) {
    struct Options {
        std::string color;
        std::string palette = "dl16";
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = color.add_subcommand(name, description);
    command->add_option("COLOR", options->color, colorHelp)->required();
    command
        ->add_option("--palette", options->palette,
                     "the palette whose rule applies: a built-in's name or a palette file")
        ->capture_default_str();
    // derive points to a Palette member, highlight or shadow. It is applied to the palette chosen
    // by --palette, which defaults to dl16.
    command->callback([options, derive] {
        const ColorComponents input = parseColor("COLOR", options->color);
        const PaletteRef palette = paletteArgument("--palette", options->palette);
        std::cout << rgbaHex(((*palette).*derive)(input)) << '\n';
    });
}

} // namespace

void registerColorCommands(CLI::App& app) {
    CLI::App* color = app.add_subcommand("color", "Colour texts and their highlights and shadows.");
    // Running color with no subcommand is refused by CLI11 rather than doing nothing.
    color->require_subcommand(1);
    addParse(*color);
    addDerivation(*color, "highlight", "Print the colour one step lighter, as RRGGBBAA.",
                  &Palette::highlight);
    addDerivation(*color, "shadow", "Print the colour one step darker, as RRGGBBAA.",
                  &Palette::shadow);
}

} // namespace dotloom::cli
