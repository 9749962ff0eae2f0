#include "hosts/cli/Files.h"

#include "hosts/cli/CommandErrors.h"
#include "platform/graphics/Png.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace dotloom::cli {

namespace {

// Big enough for any PNG within the decoder's pixel limits, small enough that
// pointing a command at a device or a huge file fails quickly.
constexpr size_t pngFileLimit = size_t(1) << 30;

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, so that a late write error (some file systems report only here) is seen.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

std::string systemReason(int error) {
    return std::strerror(error);
}

bool writeAll(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = ENOSPC;
            return false;
        }
        bytes = bytes.subspan(size_t(written));
    }
    return true;
}

mode_t creationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string temporaryPattern(const std::filesystem::path& target) {
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    // Appended piece by piece: GCC 12 at -O3 warns falsely about `"." + string + "..."`.
    std::string name = ".";
    name += target.filename().string();
    name += ".dotloom-XXXXXX";
    return (folder / name).string();
}

} // namespace

std::vector<uint8_t> readFile(const std::string& path, size_t limit) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) throw FileError(path, "cannot open: " + systemReason(errno));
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

    std::string temporary = temporaryPattern(target);
    FileDescriptor fd(::mkstemp(temporary.data()));
    if (fd.get() < 0) throw FileError(path, "cannot create: " + systemReason(errno));

    auto fail = [&](const std::string& what) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw FileError(path, what + ": " + systemReason(error));
    };
    if (!writeAll(fd.get(), bytes)) fail("cannot write");
    if (::fchmod(fd.get(), creationMode()) != 0) fail("cannot write");
    if (::fsync(fd.get()) != 0) fail("cannot write");
    if (!fd.close()) fail("cannot write");
    if (::rename(temporary.c_str(), path.c_str()) != 0) fail("cannot replace");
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
