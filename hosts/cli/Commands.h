#pragma once

namespace CLI {
class App;
}

// Each group of commands registers its subcommands on the top-level app; the
// subcommands do their work in their callbacks and report failure by throwing
// UsageError or FileError (CommandErrors.h). A new group is one file and one line
// in main.cpp.
namespace dotloom::cli {

void registerPaletteCommands(CLI::App& app);
void registerColorCommands(CLI::App& app);
void registerSpriteCommands(CLI::App& app);
void registerServeCommands(CLI::App& app);
void registerRunCommands(CLI::App& app);
void registerSheetCommands(CLI::App& app);
void registerAnimCommands(CLI::App& app);
void registerLayersCommand(CLI::App& app);
void registerPixelateCommand(CLI::App& app);
void registerStickerCommands(CLI::App& app);
void registerHelpCommand(CLI::App& app);

} // namespace dotloom::cli
