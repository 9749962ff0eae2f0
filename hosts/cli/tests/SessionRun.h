#pragma once

#include "hosts/cli/tests/CommandRunner.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <unistd.h>

namespace dotloom::cli::test {

// Runs a session script with `dotloom run` in a fresh folder, which is also the
// documents directory and where screenshots and sprites land.
struct Session {
    TemporaryFolder folder;
    CommandResult result;
    nlohmann::json report;

    explicit Session(const std::string& script) {
        std::ofstream(folder / "script.json") << script;
        const std::string where = folder.path().string();
        result = runDotloom({"run", folder / "script.json", "--documents", where, "--report",
                             folder / "report.json"},
                            [where] { (void)!::chdir(where.c_str()); });
        std::ifstream in(folder / "report.json");
        if (in) report = nlohmann::json::parse(in, nullptr, false);
    }
};

} // namespace dotloom::cli::test
