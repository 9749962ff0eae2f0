#include "hosts/cli/CommandErrors.h"
#include "hosts/cli/Commands.h"
#include "hosts/cli/Files.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Png.h"

#include <CLI/CLI.hpp>

namespace dotloom::cli {

namespace {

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
    command->add_option("-o,--output", options->output, "the PNG file to write")->required();
    command->callback([options] {
        if (options->width < 1 || options->height < 1 || options->width > platform::pngMaxSide ||
            options->height > platform::pngMaxSide ||
            options->width * options->height > platform::pngMaxPixels)
            throw UsageError("sprite new: " + std::to_string(options->width) + "x" +
                             std::to_string(options->height) + " is not a sprite size (1 to " +
                             std::to_string(platform::pngMaxSide) + " on a side)");
        const auto context = platform::BitmapContext::make(options->width, options->height);
        if (!context) throw UsageError("sprite new: size too large");
        writePngFile(options->output, *context->makeImage());
    });
}

} // namespace

void registerSpriteCommands(CLI::App& app) {
    CLI::App* sprite = app.add_subcommand("sprite", "Edit sprites in PNG files.");
    sprite->require_subcommand(1);
    addNew(*sprite);
}

} // namespace dotloom::cli
