#pragma once

#include "platform/foundation/TerminalText.h"

#include <iostream>
#include <stdexcept>
#include <string>

namespace dotloom::cli {

// Messages quote what the user gave (names, values, lines of files), which may hold
// any bytes: they are escaped once, here, so that a NUL cannot cut the message
// short and nothing in it reaches the terminal raw.

// The command line was wrong: a bad value, a malformed point. Exit code 2.
struct UsageError : std::runtime_error {
    explicit UsageError(const std::string& message)
        : std::runtime_error(platform::escapeControlCharacters(message)) {}
};

// A file could not be read or written. The message names the file. Exit code 1.
struct FileError : std::runtime_error {
    FileError(const std::string& path, const std::string& reason)
        : std::runtime_error(platform::escapeControlCharacters(path + ": " + reason)) {}
};

// Files of a batch failed, each already reported on a line of its own. Exit code 1.
struct BatchFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A line on stderr about work that went on, e.g. a limit that was reached.
inline void warn(const std::string& message) {
    std::cerr << "dotloom: " << platform::escapeControlCharacters(message) << '\n';
}

} // namespace dotloom::cli
