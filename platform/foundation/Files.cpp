#include "platform/foundation/Files.h"
#include "platform/foundation/WriteAll.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

FileError failure(const std::string& what, const std::filesystem::path& path,
                  const std::string& reason) {
    return {what + " " + path.string() + ": " + reason, reason, path.string()};
}

FileError errnoError(const std::string& what, const std::filesystem::path& path, int error) {
    return failure(what, path, std::strerror(error));
}

// Where a write to `path` lands: through symbolic links to the file they name, so
// that a link keeps pointing at the written file. Null when the links loop.
std::optional<std::filesystem::path> writeTarget(std::filesystem::path path) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) return path;
        const std::filesystem::path next = std::filesystem::read_symlink(path, ec);
        if (ec) return std::nullopt;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return std::nullopt;
}

// The permission bits a write gives the file: an existing file's own, else those
// of a new file under the umask. The owner always keeps read and write:
// Emscripten's file system reports a umask of 0777, which would leave a file
// nobody can read back.
mode_t modeFor(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return (0666 & ~mask) | S_IRUSR | S_IWUSR;
}

} // namespace

ReadResult readFile(const std::filesystem::path& path, uint64_t maxBytes) {
    // Non-blocking, so that a FIFO does not wait for a writer; anything but a
    // regular file is refused before a byte is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {std::nullopt, errnoError("cannot read", path, errno)};
    struct stat info {};
    const bool described = ::fstat(fd, &info) == 0;
    if (!described || !S_ISREG(info.st_mode)) {
        const int error = errno;
        ::close(fd);
        if (!described) return {std::nullopt, errnoError("cannot read", path, error)};
        return {std::nullopt,
                failure("cannot read", path,
                        S_ISDIR(info.st_mode) ? "it is a directory" : "not a regular file")};
    }
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return {std::nullopt, errnoError("cannot read", path, error)};
        }
        if (n == 0) break;
        if (bytes.size() + static_cast<uint64_t>(n) > maxBytes) {
            ::close(fd);
            return {std::nullopt, failure("cannot read", path, "file too large")};
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return {std::move(bytes), {}};
}

namespace {

// Writes `bytes` to a new temporary file beside where `named` lands, complete and
// on disk, with the permission bits the target should have.
std::optional<FileError> stage(const std::filesystem::path& named, std::span<const uint8_t> bytes,
                               StagedWrites::Staged& staged) {
    const auto target = writeTarget(named);
    if (!target) return failure("cannot write", named, "too many levels of symbolic links");
    const std::filesystem::path& path = *target;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return failure("cannot write", named, "it is a directory");
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    // Built piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "." + string.
    std::string name = ".";
    name += path.filename().string();
    name += ".XXXXXX";
    std::string temp = (folder / name).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return errnoError("cannot write", named, errno);
    const bool written = detail::writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(temp.c_str());
        return errnoError("cannot write", named, written ? errno : writeError);
    }
    // mkstemp makes the file private; give it the permissions it should have.
    ::chmod(temp.c_str(), modeFor(path));
    staged = {temp, path, named};
    return std::nullopt;
}

std::optional<FileError> putInPlace(const StagedWrites::Staged& staged) {
    if (::rename(staged.temp.c_str(), staged.target.c_str()) == 0) return std::nullopt;
    const int error = errno;
    ::unlink(staged.temp.c_str());
    return errnoError("cannot write", staged.named, error);
}

} // namespace

std::optional<FileError> writeFileAtomically(const std::filesystem::path& named,
                                             std::span<const uint8_t> bytes) {
    StagedWrites::Staged staged;
    if (auto error = stage(named, bytes, staged)) return error;
    return putInPlace(staged);
}

StagedWrites::~StagedWrites() {
    for (const Staged& s : staged_)
        ::unlink(s.temp.c_str());
}

std::optional<FileError> StagedWrites::add(const std::filesystem::path& path,
                                           std::span<const uint8_t> bytes) {
    Staged staged;
    if (auto error = stage(path, bytes, staged)) return error;
    staged_.push_back(std::move(staged));
    return std::nullopt;
}

std::optional<FileError> StagedWrites::commit() {
    std::optional<FileError> first;
    for (const Staged& s : staged_)
        if (auto error = putInPlace(s); error && !first) first = error;
    staged_.clear();
    return first;
}

FileManager& FileManager::shared() {
    static FileManager manager;
    return manager;
}

namespace detail {

bool writeAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC; // a write that makes no progress has no room
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace detail

} // namespace platform
