#pragma once

#include "platform/graphics/Image.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace dotloom::cli::test {

struct CommandResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the built dotloom binary with `arguments`. `inChild` runs in the child
// process just before exec (to set resource limits, for example).
CommandResult runDotloom(const std::vector<std::string>& arguments,
                         const std::function<void()>& inChild = {});

// A fresh folder, removed with everything in it at the end of the test.
class TemporaryFolder {
  public:
    TemporaryFolder();
    ~TemporaryFolder();
    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

std::vector<uint8_t> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A picture from rows of "RRGGBBAA" words (or "." for clear), written as a PNG.
platform::ImageRef pictureFromRows(const std::vector<std::vector<std::string>>& rows);
void writePicture(const std::string& path, const std::vector<std::vector<std::string>>& rows);
// The picture in a PNG file as rows of "RRGGBBAA" words, "." for fully clear.
std::vector<std::vector<std::string>> readPicture(const std::string& path);

} // namespace dotloom::cli::test
