#include "hosts/cli/Commands.h"

#include "hosts/cli/WebRoot.h"
#include "hosts/server/ServeCommand.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <iostream>

namespace dotloom::cli {

void registerServeCommands(CLI::App& app) {
    auto options = std::make_shared<ServerOptions>();
    options->root = defaultWebRoot().string();
    CLI::App* serve = app.add_subcommand(
        "serve", "Serve the web app (or another folder) to a browser on this machine.");
    serve->add_option("--port", options->port, "TCP port; 0 picks a free one")
        ->capture_default_str();
    serve->add_option("--host", options->host, "address to listen on")->capture_default_str();
    // No default shown: it names a path on the machine the help was made on.
    serve->add_option("--root", options->root,
                      "folder to serve; by default the web app installed with dotloom "
                      "(../share/dotloom/web from the binary), else the build tree's");
    serve->callback([options] {
        // The server prints its own one-line failure; it runs until it is stopped.
        if (const int code = serveFolder(*options, std::cout, std::cerr)) std::exit(code);
    });
}

} // namespace dotloom::cli
