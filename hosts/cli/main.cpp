#include "hosts/cli/Arguments.h"
#include "hosts/cli/CommandErrors.h"
#include "hosts/cli/Commands.h"
#include "hosts/cli/Examples.h"
#include "hosts/cli/Version.h"
#include "platform/foundation/TerminalText.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace {

// Errors are a single line on stderr, whatever the source put in them: line
// breaks become spaces and other control characters are spelled out.
void reportError(const std::string& message) {
    std::string line = message;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    std::cerr << "dotloom: " << platform::escapeControlCharacters(line) << std::endl;
}

// CLI11 checks for a missing subcommand before it looks at words it did not
// recognise, so "dotloom pait" would only say a subcommand is required.
std::string usageMessage(const CLI::App& app, const CLI::ParseError& e) {
    const std::vector<std::string> unknown = app.remaining(true);
    if (dynamic_cast<const CLI::RequiredError*>(&e) && !unknown.empty())
        return "unknown command or argument '" + unknown.front() + "'";
    return e.what();
}

int run(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) { // --help and --version
            app.exit(e);
            if (std::cout << std::flush) return 0;
            reportError("standard output: write failed");
            return 1;
        }
        reportError(usageMessage(app, e));
        return 2;
    } catch (const dotloom::cli::UsageError& e) {
        reportError(e.what());
        return 2;
    } catch (const dotloom::cli::FileError& e) {
        reportError(e.what());
        return 1;
    } catch (const dotloom::cli::BatchFailed&) {
        return 1;
    } catch (const std::exception& e) {
        // A fault of ours, said in one line rather than an abort that loses the reason.
        reportError(std::string("internal error: ") + e.what());
        return 1;
    }
    // Output that never arrived (a closed pipe, a full disk) is a failure too.
    if (!(std::cout << std::flush)) {
        reportError("standard output: write failed");
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Dotloom: pixel-art sprites, palettes and colours on PNG files.", "dotloom"};
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("dotloom ") + dotloom::cli::version);
    // Set first so that every command's help ends with it unless it has its own.
    app.footer(dotloom::cli::overviewExamples());
    dotloom::cli::registerPaletteCommands(app);
    dotloom::cli::registerColorCommands(app);
    dotloom::cli::registerSpriteCommands(app);
    dotloom::cli::registerServeCommands(app);
    dotloom::cli::registerRunCommands(app);
    dotloom::cli::registerSheetCommands(app);
    dotloom::cli::registerAnimCommands(app);
    dotloom::cli::registerLayersCommand(app);
    dotloom::cli::registerPixelateCommand(app);
    dotloom::cli::registerStickerCommands(app);
    dotloom::cli::registerHelpCommand(app);
    dotloom::cli::refuseEmptyNumbers(app);
    return run(app, argc, argv);
}
