#pragma once

#include "hosts/session/SessionScript.h"

#include <filesystem>
#include <optional>
#include <string>

namespace dotloom::session {

struct RunOptions {
    std::filesystem::path documents;          // the extension's documents directory
    std::filesystem::path outputFolder = "."; // where screenshots and sprites go
};

struct RunResult {
    bool ok = true;
    std::string error; // one line when !ok
    std::string reportJson;
};

// Plays a checked script against the extension on a manual clock: the same
// extension, canvas and platform as every other host, headless.
RunResult runScript(const Script& script, const RunOptions& options);

} // namespace dotloom::session
