/*
 * Reads and writes files for the commands, turning system errors into FileError messages that name
 * the path. Reads go through readUpTo, which caps the byte count and refuses non-regular files.
 * Writes go either straight to one file atomically, or through OutputFiles, which stages several
 * files and puts them in place only at commit(). The PNG helpers sit on top of both paths.
 */
#include "hosts/cli/Files.h"

#include "hosts/cli/CommandErrors.h"
#include "platform/foundation/Files.h"
#include "platform/graphics/Png.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace dotloom::cli {

namespace {

// Closes the descriptor when it leaves scope, including when a FileError is thrown; copying is
// deleted so one descriptor is never closed twice.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

std::string systemReason(int error) {
    return std::strerror(error);
}

} // namespace

namespace {

// Reads up to `limit` bytes; `whole` says whether the file ended within them. Opened
// non-blocking, so that a FIFO does not wait for a writer: anything but a regular
// file is refused before a byte is read, and so is one larger than `limit` when
// the caller needs all of it.
std::vector<uint8_t> readUpTo(const std::string& path, size_t limit, bool needWhole, bool& whole) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) throw FileError(path, "cannot open: " + systemReason(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) throw FileError(path, "cannot read: " + systemReason(errno));
    // A folder gets its own system message rather than the general refusal below.
    if (S_ISDIR(info.st_mode)) throw FileError(path, "cannot read: " + systemReason(EISDIR));
    if (!S_ISREG(info.st_mode)) throw FileError(path, "not a regular file");
    // Refuses a large file before reading; the loop still catches a file that grew after fstat.
    if (needWhole && uint64_t(info.st_size) > limit) throw FileError(path, "file too large");
    std::vector<uint8_t> bytes;
    uint8_t buffer[1 << 16];
    for (;;) {
        // Asks for one byte beyond the limit so that an over-long file shows up. With limit 10 and
        // an 11-byte file, 11 bytes come back, 10 are kept and whole stays false. A 10-byte file
        // needs a second read, which returns 0 and sets whole.
        const size_t want = std::min(sizeof buffer, limit - bytes.size() + 1);
        const ssize_t got = ::read(fd.get(), buffer, want);
        // A read interrupted by a signal is retried rather than reported.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw FileError(path, "cannot read: " + systemReason(errno));
        whole = got == 0;
        if (whole) return bytes;
        const size_t keep = std::min(size_t(got), limit - bytes.size());
        bytes.insert(bytes.end(), buffer, buffer + keep);
        if (keep < size_t(got)) return bytes;
    }
}

} // namespace

std::vector<uint8_t> readFile(const std::string& path, size_t limit) {
    bool whole = false;
    std::vector<uint8_t> bytes = readUpTo(path, limit, true, whole);
    if (!whole) throw FileError(path, "file too large");
    return bytes;
}

std::vector<uint8_t> readFileStart(const std::string& path, size_t count) {
    bool whole = false;
    // whole is not needed here: a longer file is simply cut to count bytes.
    return readUpTo(path, count, false, whole);
}

namespace {

std::vector<uint8_t> encodedPng(const std::string& path, const platform::Image& image) {
    auto bytes = platform::encodePng(image);
    if (!bytes) throw FileError(path, "cannot encode the picture as PNG");
    return std::move(*bytes);
}

void refuseFolder(const std::string& path) {
    std::error_code ignored;
    // A path ending in a separator, such as "out/", has no file name and is refused even if no
    // such folder exists; an error from is_directory counts as not a folder.
    if (std::filesystem::path(path).filename().empty() ||
        std::filesystem::is_directory(path, ignored))
        throw FileError(path, "is a folder");
}

} // namespace

void writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
    refuseFolder(path);
    if (const auto error = platform::writeFileAtomically(path, bytes))
        throw FileError(path, "cannot write: " + error->reason);
}

void OutputFiles::add(const std::string& path, std::span<const uint8_t> bytes) {
    refuseFolder(path);
    if (const auto error = staged_.add(path, bytes))
        throw FileError(path, "cannot write: " + error->reason);
}

void OutputFiles::addPng(const std::string& path, const platform::Image& image) {
    // Encoding comes first, so a picture that cannot be encoded stages nothing.
    add(path, encodedPng(path, image));
}

void OutputFiles::commit() {
    if (const auto error = staged_.commit())
        throw FileError(error->path, "cannot write: " + error->reason);
}

void refuseSameFile(const std::string& firstOption, const std::string& first,
                    const std::string& secondOption, const std::string& second) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Links and "." resolved; an existing pair compared by identity (hard links too).
    const auto resolved = [&ec](const std::string& path) {
        // Used only when one of the files is missing; "./a.png" and "a.png" then compare equal
        // after normalisation.
        return fs::weakly_canonical(fs::absolute(path, ec), ec).lexically_normal();
    };
    const bool same = fs::exists(first, ec) && fs::exists(second, ec)
                          ? fs::equivalent(first, second, ec)
                          : resolved(first) == resolved(second);
    if (same)
        throw UsageError(firstOption + " and " + secondOption + " name the same file: " + second);
}

platform::ImageRef readPngFile(const std::string& path) {
    const std::vector<uint8_t> bytes = readFile(path, pngFileLimit);
    platform::PngDecodeResult decoded = platform::decodePng(bytes);
    // The decoder's error text becomes the reason after the path.
    if (!decoded.image) throw FileError(path, decoded.error);
    return decoded.image;
}

void writePngFile(const std::string& path, const platform::Image& image) {
    writeFileAtomically(path, encodedPng(path, image));
}

} // namespace dotloom::cli
