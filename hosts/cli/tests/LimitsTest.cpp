// Inputs beyond what the command accepts, and disks that refuse the output: each is
// one clear line and a failure status, and nothing already there is lost.
#include "Expectations.h"

#include "hosts/session/SessionScript.h"
#include "platform/foundation/testing/ScratchDisk.h"
#include "platform/graphics/Png.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace dotloom::cli::test {
namespace {

namespace fs = std::filesystem;
using platform::testing::ScratchDisk;

std::vector<std::string> folderContents(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A PNG whose header claims `width` × `height`: refused before any pixel memory
// is set aside, so the test needs none either.
std::vector<uint8_t> pngClaiming(uint32_t width, uint32_t height) {
    const auto small = platform::Image::make(1, 1, {0, 0, 0, 0});
    std::vector<uint8_t> png = *platform::encodePng(*small);
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = uint8_t(width >> (24 - 8 * i));
        png[20 + i] = uint8_t(height >> (24 - 8 * i));
    }
    return png;
}

TEST(Limits, PicturesAboveTheDecoderLimitsAreRefusedAsSpritesAndPalettes) {
    TemporaryFolder folder;
    writeBytes(folder / "wide.png", pngClaiming(16385, 1));
    writeBytes(folder / "huge.png", pngClaiming(8193, 8193));
    writeBytes(folder / "out.png", {'o', 'l', 'd'});
    for (const char* file : {"wide.png", "huge.png"}) {
        SCOPED_TRACE(file);
        const std::string input = folder / file;
        expectFailure(runDotloom({"palette", "from-image", input}), 1, input + ": PNG too large");
        expectFailure(runDotloom({"sprite", "posterize", input, "-o", folder / "out.png"}), 1,
                      input + ": PNG too large");
        EXPECT_EQ(readBytes(folder / "out.png"), (std::vector<uint8_t>{'o', 'l', 'd'}));
    }
}

// An export must stay readable by the command itself: the decoder's limits hold
// for what it writes too, and the refusal names the largest scale that fits.
TEST(Limits, ExportScalesWhoseResultWouldNotFitAreRefused) {
    TemporaryFolder folder;
    const std::string wide = folder / "wide.png", square = folder / "square.png";
    const std::string out = folder / "out.png";
    ASSERT_EQ(runDotloom({"sprite", "new", "2000", "1", "-o", wide}).exitCode, 0);
    ASSERT_EQ(runDotloom({"sprite", "new", "16", "16", "-o", square}).exitCode, 0);
    writeBytes(out, {'o', 'l', 'd'});
    struct Row {
        std::string sprite, scale;
        std::string refusal; // empty when it fits
    };
    // 2000 × 8 = 16000 fits the largest side of 16384; 2000 × 8.5 does not. 16 × 512
    // squared is 64 Mi pixels, the most in all; 16 × 600 squared is more.
    const std::string wideLargest = "the largest scale for this 2000 x 1 sprite is 8";
    const std::string squareLargest = "the largest scale for this 16 x 16 sprite is 512";
    for (const Row& row :
         {Row{wide, "8", ""}, Row{wide, "8.5", wideLargest}, Row{wide, "1e308", wideLargest},
          Row{wide, "1e-300", ""}, Row{square, "512", ""}, Row{square, "600", squareLargest}}) {
        SCOPED_TRACE(row.sprite + " at " + row.scale);
        const CommandResult r =
            runDotloom({"sprite", "export", row.sprite, "-o", out, "--scale", row.scale});
        if (row.refusal.empty()) {
            expectSuccess(r);
            writeBytes(out, {'o', 'l', 'd'});
            continue;
        }
        expectFailure(r, 2, "--scale: ");
        EXPECT_NE(r.err.find(row.refusal), std::string::npos) << r.err;
        EXPECT_EQ(readBytes(out), (std::vector<uint8_t>{'o', 'l', 'd'}));
    }
}

// A FIFO would wait for a writer for ever and a device could be read without end:
// anything but a regular file is refused before a byte is read.
TEST(Limits, InputsThatAreNotRegularFilesAreRefusedUnread) {
    TemporaryFolder folder;
    const std::string fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string out = folder / "out.png";
    for (const std::string& input : {fifo, std::string("/dev/zero")}) {
        SCOPED_TRACE(input);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"sprite", "trim", input, "-o", out},
              {"palette", "from-image", input},
              {"run", input, "--documents", folder.path().string()}})
            expectFailure(runDotloom(args), 1, input + ": not a regular file");
    }
    EXPECT_FALSE(fs::exists(out));
}

TEST(Limits, SessionScriptsAboveTheSizeLimitAreRefusedUnread) {
    TemporaryFolder folder;
    // Valid JSON all the way: only the size is wrong.
    std::string script = R"({"steps": [)";
    while (script.size() <= session::maxScriptBytes)
        script += R"({"wait": 0}, )";
    script += R"({"wait": 0}]})";
    std::ofstream(folder / "big.json") << script;
    const std::string path = folder / "big.json";
    expectFailure(runDotloom({"run", path, "--documents", folder.path().string()}), 2,
                  path + ": script is larger than 4 MiB");
    EXPECT_FALSE(fs::exists(folder / "TempSticker.png"));
}

// Draws one pixel, sends, and keeps the sprite as the canvas holds it afterwards.
constexpr const char* drawAndSend = R"({"steps": [
    {"wait": 0.3}, {"tap": "palette:5"}, {"stroke": {"pixels": [[2, 2], [2, 2]]}},
    {"tap": "insert"}, {"wait": 0.3}, {"sprite": "after.png"}]})";

struct SendResult {
    CommandResult command;
    nlohmann::json report;
    std::vector<std::vector<std::string>> sprite;
};

SendResult sendInto(const fs::path& documents) {
    TemporaryFolder work;
    std::ofstream(work / "script.json") << drawAndSend;
    const std::string where = work.path().string();
    SendResult result;
    result.command = runDotloom({"run", work / "script.json", "--documents", documents.string(),
                                 "--report", work / "report.json"},
                                [where] { (void)!::chdir(where.c_str()); });
    std::ifstream in(work / "report.json");
    if (in) result.report = nlohmann::json::parse(in, nullptr, false);
    if (fs::exists(work / "after.png")) result.sprite = readPicture(work / "after.png");
    return result;
}

// A send that cannot write its file prints one line, inserts nothing, asks for no
// presentation, keeps the sprite, and leaves an earlier sticker file as it was.
TEST(Limits, SendingIntoADocumentsDirectoryThatRefusesTheFileLosesNothing) {
    std::string whyNot;
    auto full = ScratchDisk::mount(64 * 1024, whyNot);
    auto readOnly = ScratchDisk::mount(64 * 1024, whyNot);
    if (!full || !readOnly) GTEST_SKIP() << "cannot mount a scratch disk here (" << whyNot << ")";
    for (const ScratchDisk* disk : {&*full, &*readOnly})
        writeBytes(disk->path() / "TempSticker.png", {'o', 'l', 'd'});
    full->fill();
    ASSERT_TRUE(readOnly->makeReadOnly());
    // A missing folder is made instead (RunCommandTest covers it).

    struct Row {
        fs::path documents;
        std::string reason;
    };
    for (const Row& row : {Row{full->path(), "No space left on device"},
                           Row{readOnly->path(), "Read-only file system"}}) {
        SCOPED_TRACE(row.documents.string());
        const auto before = folderContents(row.documents);
        const SendResult r = sendInto(row.documents);
        EXPECT_EQ(r.command.exitCode, 0) << r.command.err;
        EXPECT_EQ(std::count(r.command.out.begin(), r.command.out.end(), '\n'), 1) << r.command.out;
        EXPECT_NE(r.command.out.find(row.reason), std::string::npos) << r.command.out;
        EXPECT_TRUE(r.report["stickers"].empty());
        EXPECT_TRUE(r.report["presentationRequests"].empty());
        ASSERT_EQ(r.sprite.size(), 16u);
        EXPECT_EQ(r.sprite[2][2], "FF3329FF"); // the drawn pixel is still on the canvas
        EXPECT_EQ(readBytes(row.documents / "TempSticker.png"),
                  (std::vector<uint8_t>{'o', 'l', 'd'}));
        EXPECT_EQ(folderContents(row.documents), before);
    }
}

} // namespace
} // namespace dotloom::cli::test
