#pragma once

#include "hosts/server/UniqueFd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dotloom {

// Maps request targets to files under one root folder, and to nothing outside it.
// A target is percent-decoded once; a ".." segment, a symbolic link anywhere on
// the way, a missing file and a folder without an index.html are all "not found",
// so the answer never tells what exists outside. Files are opened component by
// component beneath the root's descriptor without following any link, so a
// folder swapped for a link while a request is under way cannot lead outside.
class StaticFiles {
  public:
    struct Lookup {
        enum class Kind { file, redirect, notFound, badRequest };
        Kind kind = Kind::notFound;
        // For a file: the open, regular file and its size.
        UniqueFd file;
        uint64_t size = 0;
        // For a file, its name (which gives its type); for a redirect, the Location.
        std::string name;
    };

    // Null when the root is not an existing folder.
    static std::optional<StaticFiles> open(const std::string& root);

    const std::string& root() const { return root_; }
    Lookup resolve(std::string_view target) const;

  private:
    StaticFiles(std::string root, UniqueFd fd) : root_(std::move(root)), rootFd_(std::move(fd)) {}

    std::string root_;
    UniqueFd rootFd_;
};

// Decodes %XX escapes; null for a malformed escape or a decoded NUL byte.
std::optional<std::string> percentDecode(std::string_view text);

} // namespace dotloom
