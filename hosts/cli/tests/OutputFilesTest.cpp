/*
 * Checks how sprite commands write their output files. A new sprite is a fully transparent PNG,
 * and targets that cannot be written fail with exit code 1 and a message naming the path. A write
 * that fails midway leaves the old bytes and no stray file. An in-place edit keeps its permission
 * bits and any symbolic link. Midway failures come from either a file-size rlimit set in the child
 * or a filled scratch disk.
 */
#include "Expectations.h"

#include "platform/foundation/testing/ScratchDisk.h"

#include <csignal>
#include <iostream>
#include <sys/resource.h>

using namespace dotloom::cli::test;
namespace fs = std::filesystem;
using platform::testing::ScratchDisk;

namespace {

// The names are sorted so comparisons do not depend on directory order.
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
        // Soft and hard limits are equal, so the binary cannot raise its own limit.
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
}

} // namespace

TEST(OutputFiles, NewSpriteIsATransparentPng) {
    TemporaryFolder folder;
    const CommandResult r = runDotloom({"sprite", "new", "3", "2", "-o", folder / "blank.png"});
    expectSuccess(r);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readPicture(folder / "blank.png"),
              (std::vector<std::vector<std::string>>{{".", ".", "."}, {".", ".", "."}}));
    // Only the output remains, so a successful write also leaves no temporary file behind.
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
    // None of the failures created files, including the missing folder path.
    EXPECT_EQ(folderContents(folder.path()), std::vector<std::string>{"taken"});
    // The output was not placed inside the folder that was named as the target.
    EXPECT_TRUE(fs::is_empty(folder / "taken"));
}

// A write that fails half-way, on a disk that fills up or under a file-size
// limit, leaves the old output byte for byte and no temporary file.
TEST(OutputFiles, AFailedWriteLeavesTheOldOutputAndNoTemporaryFile) {
    TemporaryFolder folder;
    std::string whyNot;
    const auto disk = ScratchDisk::mount(64 * 1024, whyNot);
    struct Row {
        fs::path folder;
        std::string side;
        std::function<void()> childSetup;
        std::string reason;
    };
    // The rlimit case writes into the test's own temporary folder and needs no scratch disk. A
    // 2048-pixel square is expected to exceed 4096 bytes.
    std::vector<Row> rows{{folder.path(), "2048", fileSizeLimit(4096), "cannot write"}};
    // The full-disk case runs only when a scratch disk mounts; otherwise a note is printed and
    // only the rlimit case runs.
    if (disk)
        rows.push_back({disk->path(), "64", {}, "cannot write: No space left on device"});
    else
        std::cout << "no full-disk case: cannot mount a scratch disk here (" << whyNot << ")\n";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.folder.string());
        const std::string target = row.folder / "sprite.png";
        writeBytes(target, {'o', 'l', 'd'});
        // The disk is filled only after the old file is written, so the three old bytes fit.
        if (disk && row.folder == disk->path()) disk->fill();
        const auto before = folderContents(row.folder);
        const CommandResult r =
            runDotloom({"sprite", "new", row.side, row.side, "-o", target}, row.childSetup);
        expectFailure(r, 1, target + ": " + row.reason);
        EXPECT_EQ(readBytes(target), (std::vector<uint8_t>{'o', 'l', 'd'}));
        EXPECT_EQ(folderContents(row.folder), before);
    }
}

// Editing in place keeps the file's permission bits; an output that is a symbolic
// link is written through it, so the link still names the new picture.
TEST(OutputFiles, AnOutputKeepsItsModeAndItsLink) {
    TemporaryFolder folder;
    fs::create_directory(folder / "real");
    const std::string file = folder / "real/p.png", link = folder / "link.png";
    ASSERT_EQ(runDotloom({"sprite", "new", "2", "1", "-o", file}).exitCode, 0);
    // A non-default mode (owner read and write only) shows whether replacing the file reset its
    // permissions.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    // The relative target resolves from the link's own folder, "real/p.png" beside link.png.
    fs::create_symlink("real/p.png", link);

    expectSuccess(
        runDotloom({"sprite", "paint", file, "-o", file, "--at", "0,0", "--color", "F00"}));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    expectSuccess(
        runDotloom({"sprite", "paint", link, "-o", link, "--at", "1,0", "--color", "0F0"}));
    EXPECT_TRUE(fs::is_symlink(link));
    // Both edits reached the same file: "F00" through the path at 0,0 and "0F0" through the link
    // at 1,0, expanding to FF0000FF and 00FF00FF.
    EXPECT_EQ(readPicture(file), (std::vector<std::vector<std::string>>{{"FF0000FF", "00FF00FF"}}));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // Writing through the link left no temporary file next to the real picture.
    EXPECT_EQ(folderContents(folder / "real"), std::vector<std::string>{"p.png"});
}

TEST(OutputFiles, AnExistingOutputIsReplacedWhole) {
    TemporaryFolder folder;
    const std::string target = folder / "sprite.png";
    // The old content is far longer than the new PNG, so a write that only overwrote the start
    // would leave trailing 'x' bytes.
    writeBytes(target, std::vector<uint8_t>(100000, 'x'));
    expectSuccess(runDotloom({"sprite", "new", "2", "1", "-o", target}));
    EXPECT_EQ(readPicture(target), (std::vector<std::vector<std::string>>{{".", "."}}));
}
