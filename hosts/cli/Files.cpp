#include "hosts/cli/Files.h"

#include "hosts/cli/CommandErrors.h"
#include "platform/foundation/Files.h"
#include "platform/graphics/Png.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace dotloom::cli {

namespace {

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

std::vector<uint8_t> readFile(const std::string& path, size_t limit) {
    // Non-blocking, so that opening a FIFO does not wait for a writer; anything
    // but a regular file is refused before a byte is read.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) throw FileError(path, "cannot open: " + systemReason(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) throw FileError(path, "cannot read: " + systemReason(errno));
    if (S_ISDIR(info.st_mode)) throw FileError(path, "cannot read: " + systemReason(EISDIR));
    if (!S_ISREG(info.st_mode)) throw FileError(path, "not a regular file");
    if (uint64_t(info.st_size) > limit) throw FileError(path, "file too large");
    std::vector<uint8_t> bytes;
    uint8_t buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw FileError(path, "cannot read: " + systemReason(errno));
        if (got == 0) return bytes;
        if (bytes.size() + size_t(got) > limit) throw FileError(path, "file too large");
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

void writeFileAtomically(const std::string& path, std::span<const uint8_t> bytes) {
    const std::filesystem::path target(path);
    std::error_code ignored;
    if (target.filename().empty() || std::filesystem::is_directory(target, ignored))
        throw FileError(path, "is a folder");
    if (const auto error = platform::writeFileAtomically(target, bytes))
        throw FileError(path, "cannot write: " + error->reason);
}

platform::ImageRef readPngFile(const std::string& path) {
    const std::vector<uint8_t> bytes = readFile(path, pngFileLimit);
    platform::PngDecodeResult decoded = platform::decodePng(bytes);
    if (!decoded.image) throw FileError(path, decoded.error);
    return decoded.image;
}

void writePngFile(const std::string& path, const platform::Image& image) {
    const auto bytes = platform::encodePng(image);
    if (!bytes) throw FileError(path, "cannot encode the picture as PNG");
    writeFileAtomically(path, *bytes);
}

} // namespace dotloom::cli
