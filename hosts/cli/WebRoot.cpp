/*
 * Picks the folder served when no root is given. On Linux it finds the binary through
 * /proc/self/exe and prefers share/dotloom/web beside its parent folder when that folder holds
 * index.html. Otherwise it falls back to DOTLOOM_BUILD_WEB_ROOT.
 */
#include "hosts/cli/WebRoot.h"

#include <system_error>

namespace dotloom::cli {

namespace {

std::filesystem::path webRootFor(const std::filesystem::path& executable,
                                 const std::filesystem::path& buildTreeRoot) {
    // /usr/local/bin/dotloom gives /usr/local/share/dotloom/web.
    const auto installed = executable.parent_path().parent_path() / "share" / "dotloom" / "web";
    std::error_code error;
    if (std::filesystem::is_regular_file(installed / "index.html", error)) return installed;
    return buildTreeRoot;
}

} // namespace

std::filesystem::path defaultWebRoot() {
    // Linux names the running binary here, wherever it was installed or unpacked.
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return DOTLOOM_BUILD_WEB_ROOT;
    return webRootFor(executable, DOTLOOM_BUILD_WEB_ROOT);
}

} // namespace dotloom::cli
