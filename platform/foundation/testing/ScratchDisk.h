#pragma once

// For tests only: a small tmpfs mounted on a fresh folder, to see what code does
// when a disk is full or read-only. The mount lives in a mount namespace private to
// the test process, so it disappears with the process even if a test crashes, and
// nothing is ever mounted over an existing file or device.

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace platform::testing {

class ScratchDisk {
  public:
    // A writable disk of `bytes` at a new folder; absent (with `whyNot` set) where the
    // machine does not allow mounting, e.g. without root or in a locked container.
    static std::optional<ScratchDisk> mount(size_t bytes, std::string& whyNot) {
        if (!privateNamespace(whyNot)) return std::nullopt;
        std::string folder =
            (std::filesystem::temp_directory_path() / "scratch-disk-XXXXXX").string();
        if (!::mkdtemp(folder.data())) {
            whyNot = std::string("mkdtemp: ") + std::strerror(errno);
            return std::nullopt;
        }
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
        if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                    options.c_str()) != 0) {
            whyNot = std::string("mount tmpfs: ") + std::strerror(errno);
            ::rmdir(folder.c_str());
            return std::nullopt;
        }
        return ScratchDisk(folder);
    }

    ScratchDisk(ScratchDisk&& other) noexcept : path_(std::move(other.path_)) {
        other.path_.clear();
    }
    ScratchDisk(const ScratchDisk&) = delete;
    ScratchDisk& operator=(const ScratchDisk&) = delete;
    ScratchDisk& operator=(ScratchDisk&&) = delete;
    ~ScratchDisk() {
        if (path_.empty()) return;
        ::umount2(path_.c_str(), MNT_DETACH);
        ::rmdir(path_.c_str());
    }

    const std::filesystem::path& path() const { return path_; }

    // From now on every write fails as on a read-only disk.
    bool makeReadOnly() const {
        return ::mount(nullptr, path_.c_str(), nullptr,
                       MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) == 0;
    }

    // Fills the disk up to its last byte.
    void fill() const {
        std::FILE* f = std::fopen((path_ / "filler").c_str(), "wb");
        if (!f) return;
        static const char block[4096] = {};
        while (std::fwrite(block, 1, sizeof block, f) == sizeof block) {
        }
        while (std::fwrite(block, 1, 1, f) == 1) {
        }
        std::fclose(f);
    }

  private:
    explicit ScratchDisk(std::string path) : path_(std::move(path)) {}

    static bool privateNamespace(std::string& whyNot) {
        static int error = [] {
            if (::unshare(CLONE_NEWNS) != 0) return errno;
            // Keep our mounts from propagating back to the machine's namespace.
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return errno;
            return 0;
        }();
        if (error == 0) return true;
        whyNot = std::string("no private mount namespace: ") + std::strerror(error);
        return false;
    }

    std::filesystem::path path_;
};

} // namespace platform::testing
