#pragma once

#include <filesystem>

namespace dotloom::cli {

// The folder `dotloom serve` shows when no --root is given: the web app installed
// with the command (share/dotloom/web beside the binary's bin folder) when there is
// one, else the web app of the build tree the binary was built in.
std::filesystem::path defaultWebRoot();

} // namespace dotloom::cli
