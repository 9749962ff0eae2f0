#include "hosts/cli/Streams.h"

#include "hosts/cli/CommandErrors.h"
#include "hosts/cli/Files.h"
#include "platform/graphics/Png.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace dotloom::cli {

namespace {

const char* const standardInput = "standard input";
const char* const outputName = "standard output";

std::vector<uint8_t> readStandardInput(size_t limit) {
    std::vector<uint8_t> bytes;
    uint8_t buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0)
            throw FileError(standardInput, std::string("cannot read: ") + std::strerror(errno));
        if (got == 0) return bytes;
        if (bytes.size() + size_t(got) > limit) throw FileError(standardInput, "file too large");
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

void writeStandardOutput(std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put < 0)
            throw FileError(outputName, std::string("cannot write: ") + std::strerror(errno));
        bytes = bytes.subspan(size_t(put));
    }
}

} // namespace

std::vector<uint8_t> readInputBytes(const std::string& path, size_t limit) {
    return isStandardStream(path) ? readStandardInput(limit) : readFile(path, limit);
}

platform::ImageRef readPngInput(const std::string& path) {
    if (!isStandardStream(path)) return readPngFile(path);
    platform::PngDecodeResult decoded = platform::decodePng(readStandardInput(pngFileLimit));
    if (!decoded.image) throw FileError(standardInput, decoded.error);
    return decoded.image;
}

void refuseTerminalOutput(const std::string& path) {
    if (isStandardStream(path) && ::isatty(STDOUT_FILENO))
        throw UsageError("standard output is a terminal: redirect it to a file or a pipe, or "
                         "give -o FILE");
}

void writePngOutput(const std::string& path, const platform::Image& image) {
    if (!isStandardStream(path)) return writePngFile(path, image);
    refuseTerminalOutput(path);
    const auto bytes = platform::encodePng(image);
    if (!bytes) throw FileError(outputName, "cannot encode the picture as PNG");
    writeStandardOutput(*bytes);
}

} // namespace dotloom::cli
