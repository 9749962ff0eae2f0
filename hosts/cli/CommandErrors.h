#pragma once

#include <stdexcept>
#include <string>

namespace dotloom::cli {

// The command line was wrong: a bad value, a malformed point. Exit code 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A file could not be read or written. The message names the file. Exit code 1.
struct FileError : std::runtime_error {
    FileError(const std::string& path, const std::string& reason)
        : std::runtime_error(path + ": " + reason) {}
};

// Files of a batch failed, each already reported on a line of its own. Exit code 1.
struct BatchFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace dotloom::cli
