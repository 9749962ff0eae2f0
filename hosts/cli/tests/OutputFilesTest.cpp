#include "Expectations.h"

#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace dotloom::cli::test;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> folderContents(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Lets the child write at most `bytes` bytes to any file; a longer write fails
// (EFBIG) instead of killing the process, as a full disk would.
std::function<void()> fileSizeLimit(rlim_t bytes) {
    return [bytes] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
}

// A tiny tmpfs mounted for one test (needs the right to mount; skipped otherwise).
class SmallTmpfs {
  public:
    SmallTmpfs()
        : mounted_(::mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, "size=64k") == 0) {}
    ~SmallTmpfs() {
        if (mounted_) ::umount2(folder_.path().c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    std::string operator/(const std::string& name) const { return folder_ / name; }
    const fs::path& path() const { return folder_.path(); }

    // Writes a filler file until the file system is full.
    void fill() {
        const int fd = ::open((*this / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
        std::vector<char> block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }

  private:
    TemporaryFolder folder_;
    bool mounted_;
};

} // namespace

TEST(OutputFiles, NewSpriteIsATransparentPng) {
    TemporaryFolder folder;
    const CommandResult r = runDotloom({"sprite", "new", "3", "2", "-o", folder / "blank.png"});
    expectSuccess(r);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readPicture(folder / "blank.png"),
              (std::vector<std::vector<std::string>>{{".", ".", "."}, {".", ".", "."}}));
    EXPECT_EQ(folderContents(folder.path()), std::vector<std::string>{"blank.png"});
}

TEST(OutputFiles, UnwritableTargetsAreFileErrors) {
    TemporaryFolder folder;
    fs::create_directory(folder / "taken");
    struct Row {
        std::string target, reason;
    };
    for (const Row& row :
         {Row{folder / "no/such/folder.png", "No such file"}, Row{folder / "taken", "is a folder"},
          Row{folder / "taken/", "is a folder"}}) {
        SCOPED_TRACE(row.target);
        const CommandResult r = runDotloom({"sprite", "new", "4", "4", "-o", row.target});
        expectFailure(r, 1, row.target + ": ");
        EXPECT_NE(r.err.find(row.reason), std::string::npos) << r.err;
    }
    EXPECT_EQ(folderContents(folder.path()), std::vector<std::string>{"taken"});
    EXPECT_TRUE(fs::is_empty(folder / "taken"));
}

TEST(OutputFiles, AFailedWriteLeavesTheOldOutputAndNoTemporaryFile) {
    TemporaryFolder folder;
    const std::string target = folder / "sprite.png";
    writeBytes(target, {'o', 'l', 'd'});
    const CommandResult r =
        runDotloom({"sprite", "new", "2048", "2048", "-o", target}, fileSizeLimit(4096));
    expectFailure(r, 1, target + ": cannot write");
    EXPECT_EQ(readBytes(target), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(folderContents(folder.path()), std::vector<std::string>{"sprite.png"});
}

TEST(OutputFiles, AFullDiskLeavesTheOldOutputAndNoTemporaryFile) {
    SmallTmpfs disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    const std::string target = disk / "sprite.png";
    writeBytes(target, {'o', 'l', 'd'});
    disk.fill();
    const CommandResult r = runDotloom({"sprite", "new", "64", "64", "-o", target});
    expectFailure(r, 1, target + ": cannot write: No space left on device");
    EXPECT_EQ(readBytes(target), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(folderContents(disk.path()), (std::vector<std::string>{"filler", "sprite.png"}));
}

TEST(OutputFiles, AnExistingOutputIsReplacedWhole) {
    TemporaryFolder folder;
    const std::string target = folder / "sprite.png";
    writeBytes(target, std::vector<uint8_t>(100000, 'x'));
    expectSuccess(runDotloom({"sprite", "new", "2", "1", "-o", target}));
    EXPECT_EQ(readPicture(target), (std::vector<std::vector<std::string>>{{".", "."}}));
}
