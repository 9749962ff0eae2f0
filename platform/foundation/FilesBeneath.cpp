#include "platform/foundation/Files.h"
#include "platform/foundation/WriteAll.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Closes a descriptor when it goes out of scope.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

  private:
    int fd_;
};

// The components of a relative name without "" and "."; null for ".." or an
// absolute name.
std::optional<std::vector<std::string>> components(const std::string& relative) {
    if (!relative.empty() && relative.front() == '/') return std::nullopt;
    std::vector<std::string> parts;
    for (std::size_t start = 0; start <= relative.size();) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        std::string part = relative.substr(start, end - start);
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        start = end + 1;
    }
    return parts;
}

// What a refused step of the way means to a person: O_NOFOLLOW reports a link as
// a loop (or, with O_DIRECTORY, as not a folder).
std::string reasonFor(int error) {
    if (error == ELOOP) return "a symbolic link on the way is not followed";
    if (error == EXDEV) return "the name leads out of the folder";
    return std::strerror(error);
}

FileError failed(const std::filesystem::path& shown, int error) {
    const std::string reason = reasonFor(error);
    return {"cannot write " + shown.string() + ": " + reason, reason};
}

mode_t newFileMode(int folder, const std::string& name) {
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
        return info.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return (0666 & ~mask) | S_IRUSR | S_IWUSR;
}

// A fresh, private temporary file in `folder`; its name goes to `tempName`.
int createTemporary(int folder, const std::string& name, std::string& tempName) {
    static std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName = "." + name + "." + std::to_string(random() % 1000000000);
        const int fd = ::openat(folder, tempName.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// One step of the way, never through a link. With O_DIRECTORY a link reads as
// "not a folder"; the error then says what it is.
int openStep(int folder, const std::string& name, int flags) {
    const int fd = ::openat(folder, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 && errno == ENOTDIR &&
        ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
        errno = ELOOP;
    return fd;
}

// Opens `relative` beneath the folder open as `folder`, component by component,
// following no symbolic link on the way or at the end, so that a folder swapped
// for a link cannot lead outside. An absolute name or a ".." is refused (EXDEV);
// an empty name opens the folder itself. -1 with errno set on failure, which
// writeFileBeneath turns into its error value.
int openBeneath(int folder, const std::string& relative, int flags) {
    const auto parts = components(relative);
    if (!parts) {
        errno = EXDEV;
        return -1;
    }
    if (parts->empty()) return ::openat(folder, ".", flags | O_CLOEXEC);
    Fd current(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (std::size_t i = 0; i + 1 < parts->size(); ++i) {
        const int next = openStep(current.get(), (*parts)[i], O_RDONLY | O_DIRECTORY);
        if (next < 0) return -1;
        current.reset(next);
    }
    return openStep(current.get(), parts->back(), flags);
}

} // namespace

std::optional<FileError> writeFileBeneath(const std::filesystem::path& folder,
                                          const std::string& relative,
                                          std::span<const uint8_t> bytes) {
    const std::filesystem::path shown = folder / relative;
    const auto parts = components(relative);
    if (!parts) return failed(shown, EXDEV);
    if (parts->empty()) return failed(shown, EISDIR);
    // The folder itself is the caller's choice, links included; below it none is.
    Fd top(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (top.get() < 0) return failed(shown, errno);
    const std::size_t slash = relative.rfind('/');
    const std::string parentName = slash == std::string::npos ? "" : relative.substr(0, slash);
    Fd parent(openBeneath(top.get(), parentName, O_RDONLY | O_DIRECTORY));
    if (parent.get() < 0) return failed(shown, errno);
    const std::string& name = parts->back();
    struct stat existing {};
    if (::fstatat(parent.get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(existing.st_mode))
        return failed(shown, EISDIR);

    std::string temp;
    Fd file(createTemporary(parent.get(), name, temp));
    if (file.get() < 0) return failed(shown, errno);
    const bool written = detail::writeAll(file.get(), bytes) &&
                         ::fchmod(file.get(), newFileMode(parent.get(), name)) == 0 &&
                         ::fsync(file.get()) == 0;
    const int writeError = errno;
    const bool closed = ::close(file.release()) == 0;
    // renameat replaces a link at `name` itself rather than writing through it.
    if (!written || !closed ||
        ::renameat(parent.get(), temp.c_str(), parent.get(), name.c_str()) != 0) {
        const int error = written ? errno : writeError;
        ::unlinkat(parent.get(), temp.c_str(), 0);
        return failed(shown, error);
    }
    return std::nullopt;
}

} // namespace platform
