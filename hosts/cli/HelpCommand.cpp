/*
 * Adds a help command that walks the subcommand tree word by word from the top-level app and
 * prints the page it reaches with that page's own formatter. With no words it prints the top-level
 * page.
 */
#include "hosts/cli/CommandErrors.h"
#include "hosts/cli/Commands.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>

namespace dotloom::cli {

void registerHelpCommand(CLI::App& app) {
    auto words = std::make_shared<std::vector<std::string>>();
    CLI::App* help = app.add_subcommand("help", "Show the help of dotloom or of one command.");
    help->add_option("COMMAND", *words, "a command, e.g. sprite export or sheet split");
    help->footer("Examples:\n  dotloom help\n  dotloom help sheet split");
    // Captures app by reference, so the top-level app must outlive parsing and the callback.
    help->callback([&app, words] {
        const CLI::App* page = &app;
        std::string usage = app.get_name();
        for (const std::string& word : *words) {
            const auto commands = page->get_subcommands({});
            const auto found = std::find_if(commands.begin(), commands.end(),
                                            [&](auto* c) { return c->get_name() == word; });
            // Each word must name a direct subcommand of the page reached so far, e.g. "split"
            // only under "sheet".
            if (found == commands.end()) throw UsageError("help: no command '" + word + "'");
            page = *found;
            usage += " " + word;
        }
        // Not page->help(): that shows the help of the command being run, this one.
        std::cout << page->get_formatter()->make_help(page, usage, CLI::AppFormatMode::Normal);
    });
}

} // namespace dotloom::cli
