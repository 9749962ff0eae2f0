#pragma once

#include "platform/graphics/Image.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// File access for commands. Failures throw FileError naming the path.
namespace dotloom::cli {

// Big enough for any PNG within the decoder's pixel limits, small enough that
// pointing a command at a device or a huge file fails quickly.
inline constexpr size_t pngFileLimit = size_t(1) << 30;

// Reads a whole file of at most `limit` bytes.
std::vector<uint8_t> readFile(const std::string& path, size_t limit);

// The first `count` bytes of a file, or all of a shorter one: enough to tell that
// a file is too long without reading all of it (a device never ends).
std::vector<uint8_t> readFileStart(const std::string& path, size_t count);

// Writes to a temporary file beside `path` and renames it into place once every
// byte is on disk, so a failure never leaves a partial file or touches an existing one.
void writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

// A PNG file as a straight-colour image, and the other way round.
platform::ImageRef readPngFile(const std::string& path);
void writePngFile(const std::string& path, const platform::Image& image);

} // namespace dotloom::cli
