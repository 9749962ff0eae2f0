#pragma once

#include "platform/graphics/Image.h"

#include <cstdint>
#include <string>
#include <vector>

// "-" in place of a file name: standard input for a PNG to read, standard output
// for one to write. Everything else is a file path.
namespace dotloom::cli {

inline bool isStandardStream(const std::string& path) {
    return path == "-";
}

// How messages name an input.
inline std::string inputName(const std::string& path) {
    return isStandardStream(path) ? "standard input" : path;
}

// The bytes of a file or of standard input, at most `limit` of them.
std::vector<uint8_t> readInputBytes(const std::string& path, size_t limit);

// A PNG from a file or from standard input, within the same size limit.
// Failures are FileErrors naming the file or "standard input".
platform::ImageRef readPngInput(const std::string& path);

// Writes the PNG to the file (atomically) or to standard output.
void writePngOutput(const std::string& path, const platform::Image& image);

// A PNG on a terminal is only noise: refused with a UsageError. Called before
// any work so nothing is computed for nothing.
void refuseTerminalOutput(const std::string& path);

} // namespace dotloom::cli
