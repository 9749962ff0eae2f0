#include "platform/foundation/Files.h"
#include "platform/foundation/testing/ScratchDisk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <vector>

using platform::testing::ScratchDisk;

namespace {

std::vector<uint8_t> contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A write that cannot finish — the disk fills up halfway, or it is read-only —
// reports why, keeps the previous file exactly and leaves no partial file behind.
TEST(Files, AFailedWriteKeepsThePreviousFileAndLeavesNothingBehind) {
    struct Case {
        const char* name;
        bool readOnly;
        const char* reason;
    };
    for (const Case& c : {Case{"full", false, "No space left on device"},
                          Case{"read-only", true, "Read-only file system"}}) {
        SCOPED_TRACE(c.name);
        std::string whyNot;
        auto disk = ScratchDisk::mount(64 * 1024, whyNot);
        if (!disk) GTEST_SKIP() << "cannot mount a scratch disk here (" << whyNot << ")";
        const auto file = disk->path() / "sticker.png";
        const std::vector<uint8_t> previous(1000, 7);
        ASSERT_FALSE(platform::writeFileAtomically(file, previous));
        if (c.readOnly) {
            ASSERT_TRUE(disk->makeReadOnly());
        }
        const auto before = namesIn(disk->path());

        const std::vector<uint8_t> large(256 * 1024, 1);
        const auto error = platform::writeFileAtomically(file, large);
        ASSERT_TRUE(error);
        EXPECT_NE(error->description.find(c.reason), std::string::npos) << error->description;
        EXPECT_EQ(error->description.find('\n'), std::string::npos);
        EXPECT_EQ(contents(file), previous);
        EXPECT_EQ(namesIn(disk->path()), before);
    }
}

TEST(Files, WritingIntoAMissingFolderIsReported) {
    const auto folder = std::filesystem::temp_directory_path() / "dotloom-no-such-folder";
    std::filesystem::remove_all(folder);
    const std::vector<uint8_t> bytes{1, 2, 3};
    const auto error = platform::writeFileAtomically(folder / "x.png", bytes);
    ASSERT_TRUE(error);
    EXPECT_NE(error->description.find("No such file or directory"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// A new file gets the usual permissions under the process's umask, yet its owner
// can always read it back, even under a umask that forbids everything (the one
// the browser build's file system reports).
TEST(Files, AWrittenFileCanBeReadBackUnderAnyUmask) {
    const auto folder = std::filesystem::temp_directory_path() / "dotloom-umask";
    std::filesystem::create_directories(folder);
    struct Case {
        mode_t umask;
        std::filesystem::perms perms;
    };
    using P = std::filesystem::perms;
    for (const Case& c :
         {Case{022, P::owner_read | P::owner_write | P::group_read | P::others_read},
          Case{0777, P::owner_read | P::owner_write}}) {
        std::filesystem::remove(folder / "x.png"); // an existing file would keep its mode
        const mode_t previous = ::umask(c.umask);
        const auto error = platform::writeFileAtomically(folder / "x.png", std::vector<uint8_t>{7});
        ::umask(previous);
        ASSERT_FALSE(error) << error->description;
        EXPECT_EQ(std::filesystem::status(folder / "x.png").permissions(), c.perms) << c.umask;
        EXPECT_EQ(platform::readFile(folder / "x.png").bytes, std::vector<uint8_t>{7});
    }
    std::filesystem::remove_all(folder);
}

// A FIFO or a device is refused before a byte is read: a FIFO would wait for a
// writer for ever, /dev/zero would never end.
TEST(Files, ReadingRefusesAnythingButARegularFile) {
    std::string folder = (std::filesystem::temp_directory_path() / "dotloom-fifo-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(folder.data()));
    const std::filesystem::path fifo = std::filesystem::path(folder) / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& path :
         {fifo, std::filesystem::path("/dev/null"), std::filesystem::path("/dev/zero")}) {
        const platform::ReadResult read = platform::readFile(path, 1024);
        EXPECT_FALSE(read.bytes) << path;
        EXPECT_EQ(read.error.reason, "not a regular file") << path;
    }
    std::filesystem::remove_all(folder);
}
