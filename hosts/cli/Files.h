#pragma once

#include "platform/foundation/Files.h"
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

// The outputs of one command, written all or none (platform::StagedWrites):
// nothing is in place until commit(), and a command that fails before then leaves
// every file as it was. Failures are FileErrors naming the file.
class OutputFiles {
  public:
    void add(const std::string& path, std::span<const uint8_t> bytes);
    void addPng(const std::string& path, const platform::Image& image);
    void commit();

  private:
    platform::StagedWrites staged_;
};

// Refuses (UsageError) two outputs that are one file, however they are named.
void refuseSameFile(const std::string& firstOption, const std::string& first,
                    const std::string& secondOption, const std::string& second);

// A PNG file as a straight-colour image, and the other way round.
platform::ImageRef readPngFile(const std::string& path);
void writePngFile(const std::string& path, const platform::Image& image);

} // namespace dotloom::cli
