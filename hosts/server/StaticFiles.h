#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dotloom {

// Maps request targets to files under one root folder, and to nothing outside it.
// A target is percent-decoded once; a ".." segment, a path that resolves (through
// symbolic links too) outside the root, a missing file and a folder without an
// index.html are all "not found", so the answer never tells what exists outside.
class StaticFiles {
  public:
    struct Lookup {
        enum class Kind { file, redirect, notFound, badRequest };
        Kind kind = Kind::notFound;
        // The real path of the file, or the Location of a redirect.
        std::string path;
    };

    // Null when the root is not an existing folder.
    static std::optional<StaticFiles> open(const std::string& root);

    const std::string& root() const { return root_; }
    Lookup resolve(std::string_view target) const;

  private:
    explicit StaticFiles(std::string root) : root_(std::move(root)) {}
    std::optional<std::string> realPathInside(const std::string& path) const;

    std::string root_;
};

// Decodes %XX escapes; null for a malformed escape or a decoded NUL byte.
std::optional<std::string> percentDecode(std::string_view text);

} // namespace dotloom
