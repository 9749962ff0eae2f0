#include "hosts/cli/Streams.h"

#include "hosts/cli/CommandErrors.h"
#include "hosts/cli/Files.h"
#include "platform/graphics/Png.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace dotloom::cli {

namespace {

const char* const standardInput = "standard input";
const char* const outputName = "standard output";

// Reads from standard input until `bytes` holds `want` bytes or the input ends.
void readMore(std::vector<uint8_t>& bytes, size_t want) {
    uint8_t buffer[1 << 16];
    while (bytes.size() < want) {
        const ssize_t got =
            ::read(STDIN_FILENO, buffer, std::min(sizeof buffer, want - bytes.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0)
            throw FileError(standardInput, std::string("cannot read: ") + std::strerror(errno));
        if (got == 0) return;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

uint32_t bigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// At most `limit` bytes of standard input, refused past it; `bytes` holds what was
// read already.
std::vector<uint8_t> readRest(std::vector<uint8_t> bytes, size_t limit) {
    readMore(bytes, limit + 1);
    if (bytes.size() > limit) throw FileError(standardInput, "file too large");
    return bytes;
}

// A PNG stream is judged by its first bytes, as a file is by its size: what is not
// a PNG, or announces a picture over the decoder's limits, is refused before the
// rest is read.
std::vector<uint8_t> readStandardInputPng(size_t limit) {
    static constexpr uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The signature, then the header chunk's length, name, width and height.
    constexpr size_t headerEnd = 24;
    std::vector<uint8_t> bytes;
    readMore(bytes, headerEnd);
    if (bytes.size() < sizeof signature || !std::equal(signature, signature + 8, bytes.begin()))
        throw FileError(standardInput, "not a PNG file");
    if (bytes.size() == headerEnd && std::equal(bytes.begin() + 12, bytes.begin() + 16, "IHDR")) {
        const int64_t width = bigEndian(&bytes[16]), height = bigEndian(&bytes[20]);
        if (width > platform::pngMaxSide || height > platform::pngMaxSide ||
            width * height > platform::pngMaxPixels)
            throw FileError(standardInput, "PNG too large: " + std::to_string(width) + "x" +
                                               std::to_string(height) + " pixels (limit " +
                                               std::to_string(platform::pngMaxSide) +
                                               " on a side, " +
                                               std::to_string(platform::pngMaxPixels) + " pixels)");
    }
    return readRest(std::move(bytes), limit);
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
    return isStandardStream(path) ? readRest({}, limit) : readFile(path, limit);
}

platform::ImageRef readPngInput(const std::string& path) {
    if (!isStandardStream(path)) return readPngFile(path);
    platform::PngDecodeResult decoded = platform::decodePng(readStandardInputPng(pngFileLimit));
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
