#include "hosts/cli/Arguments.h"
#include "hosts/cli/CommandErrors.h"
#include "hosts/cli/Commands.h"
#include "hosts/cli/Files.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

namespace dotloom::cli {

namespace {

void addShow(CLI::App& palette) {
    auto name = std::make_shared<std::string>();
    CLI::App* show = palette.add_subcommand(
        "show", "Print a built-in palette, one colour a line as RRGGBB, in order.");
    show->add_option("NAME", *name, "dl16, rrggbb, hhhhssbb or rrrgggbb")
        ->required()
        ->check(CLI::IsMember(builtInPaletteNames()));
    show->callback([name] {
        for (const ColorComponents& color : builtInPalette(*name)->colors())
            std::cout << rgbHex(color) << '\n';
    });
}

void addFromImage(CLI::App& palette) {
    auto file = std::make_shared<std::string>();
    CLI::App* fromImage = palette.add_subcommand(
        "from-image",
        "Print the palette read from a one-pixel-tall PNG, one colour a line as RRGGBBAA "
        "(translucent colours premultiplied).");
    fromImage->add_option("FILE", *file, "a PNG one pixel tall")->required();
    fromImage->callback([file] {
        const platform::ImageRef image = readPngFile(*file);
        const std::string name = std::filesystem::path(*file).stem().string();
        const PaletteRef palette = Palette::fromImage(name, *image, 1, {});
        if (!palette)
            throw FileError(*file, "not a palette image: it is " + std::to_string(image->height()) +
                                       " pixels tall, not 1");
        for (const ColorComponents& color : palette->colors())
            std::cout << rgbaHex(color) << '\n';
    });
}

} // namespace

void registerPaletteCommands(CLI::App& app) {
    CLI::App* palette = app.add_subcommand("palette", "Built-in palettes and palette images.");
    palette->require_subcommand(1);
    addShow(*palette);
    addFromImage(*palette);
}

} // namespace dotloom::cli
