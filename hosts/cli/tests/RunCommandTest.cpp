/*
 * Runs dotloom's run command on JSON scripts whose steps wait, tap, draw strokes, change
 * presentation and take screenshots, and which write a JSON report of stickers, tool, colour and
 * presentation requests. Most tests use Session, which runs one script and exposes its result, the
 * parsed report and its folder. The path-safety tests call runDotloom directly after changing into
 * a temporary folder. Checks cover what gets drawn and sent, how errors and control characters are
 * printed, that outputs never pass through symbolic links, the private default documents folder,
 * and that bad scripts fail with exit 2 before any step runs.
 */
#include "hosts/cli/tests/SessionRun.h"
#include "platform/graphics/Png.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace dotloom::cli::test {
namespace {

// A printf template: the first %s is the conversation flag, the second the JSON value of
// insertionError. The steps pick palette cell 5, stroke from (2,2) to (6,2), tap insert and wait.
const char* drawAndSend = R"({"conversation": %s, "insertionError": %s, "steps": [
    {"wait": 0.3}, {"tap": "palette:5"},
    {"stroke": {"pixels": [[2, 2], [6, 2]], "samplesPerSegment": 4}},
    {"tap": "insert"}, {"wait": 0.3}]})";

// Fills both slots; snprintf cuts anything past 1024 bytes rather than overrunning the buffer.
std::string script(const char* conversation, const char* error) {
    char text[1024];
    std::snprintf(text, sizeof text, drawAndSend, conversation, error);
    return text;
}

TEST(RunCommand, PickDrawAndSendInsertsOneStickerAndAsksForCompact) {
    Session s(script("true", "null"));
    ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
    EXPECT_EQ(s.result.out, "");
    ASSERT_EQ(s.report["stickers"].size(), 1u);
    EXPECT_EQ(s.report["stickers"][0]["description"], "Custom Sprite");
    // The sticker is written into the session folder as TempSticker.png, 160 pixels square.
    EXPECT_EQ(s.report["stickers"][0]["file"], (s.folder.path() / "TempSticker.png").string());
    EXPECT_EQ(s.report["stickers"][0]["size"], nlohmann::json({{"width", 160}, {"height", 160}}));
    EXPECT_EQ(s.report["tool"], "pencil");
    EXPECT_EQ(s.report["presentationRequests"], nlohmann::json::array({"compact"}));
    // The colour picked by palette cell 5, also read back from the sticker below.
    EXPECT_EQ(s.report["toolColor"], "FF3329FF");

    auto png = platform::decodePng(readBytes(s.folder / "TempSticker.png"));
    ASSERT_TRUE(png.image);
    EXPECT_EQ(png.image->width(), 160);
    EXPECT_EQ(png.image->height(), 160);
    const uint8_t* red = png.image->pixel(25, 25); // pixel (2, 2) drawn in the picked red
    // Bytes compared in the order pixel() returns them, which for tool colour FF3329FF begins
    // 0x29, 0x33, 0xFF.
    EXPECT_EQ(std::vector<int>(red, red + 4), (std::vector<int>{0x29, 0x33, 0xFF, 255}));
    // Alpha 0 past the stroke's end shows the stroke is not drawn beyond its last point.
    EXPECT_EQ(png.image->pixel(75, 25)[3], 0); // beyond the stroke: clear
}

TEST(RunCommand, WithoutAConversationTheFileIsWrittenAndNothingElseHappens) {
    // With conversation false the sticker file is still written, but nothing is inserted or
    // requested.
    Session s(script("false", "null"));
    ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
    EXPECT_EQ(s.result.out, "");
    EXPECT_TRUE(std::filesystem::exists(s.folder / "TempSticker.png"));
    EXPECT_TRUE(s.report["stickers"].empty());
    EXPECT_TRUE(s.report["presentationRequests"].empty());
}

TEST(RunCommand, AnInsertionErrorPrintsOneLineAndRequestsNothing) {
    Session s(script("true", "\"The conversation is closed\""));
    ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
    // The insertionError text comes back on standard output in one error line, and the run still
    // exits 0.
    EXPECT_EQ(s.result.out,
              "Error Domain=MessagesErrorDomain Code=1 \"The conversation is closed\"\n");
    EXPECT_TRUE(s.report["stickers"].empty());
    EXPECT_TRUE(s.report["presentationRequests"].empty());
}

// Text from the script reaches the terminal with its control characters spelled
// out: the messaging app's error on standard output, a file name on standard error.
TEST(RunCommand, ControlCharactersInWhatTheRunPrintsAreEscaped) {
    Session sent(script("true", R"("\u001b[2Jclosed\u0007")"));
    EXPECT_EQ(sent.result.exitCode, 0) << sent.result.err;
    EXPECT_EQ(sent.result.out, "Error Domain=MessagesErrorDomain Code=1 \"\\x1b[2Jclosed\\x07\"\n");

    // A screenshot into a folder that does not exist fails with exit 1; standard error shows the
    // escaped name and holds no raw ESC or BEL byte.
    Session failed(R"({"steps": [{"screenshot": "\u001b]0;x\u0007/a.png"}]})");
    EXPECT_EQ(failed.result.exitCode, 1);
    EXPECT_NE(failed.result.err.find("\\x1b]0;x\\x07/a.png"), std::string::npos)
        << failed.result.err;
    EXPECT_EQ(failed.result.err.find_first_of("\x1b\x07"), std::string::npos);
}

// Whatever a run writes lands beneath its folder: a symbolic link on the way is
// not followed, and one at the name itself is replaced, never written through.
TEST(RunCommand, OutputsNeverLeaveTheRunsFolderThroughALink) {
    struct Case {
        std::string script, report;
        // An empty message means the run must succeed; otherwise it must exit 1 with this text on
        // standard error.
        const char* message; // empty when the run succeeds
    };
    const std::string drawn = R"({"steps": [{"wait": 0.3}, {"screenshot": "shot.png"}]})";
    // Screenshots, sprites and the report through a linked folder must fail; a screenshot whose
    // own name is a link must replace the link, both with the default and the studio host.
    for (const Case& c : {
             Case{R"({"steps": [{"screenshot": "link/escaped.png"}]})", "", "symbolic link"},
             Case{R"({"steps": [{"wait": 0.3}, {"sprite": "a/link/escaped.png"}]})", "",
                  "symbolic link"},
             Case{R"({"host": "studio", "steps": [{"sprite": "link/escaped.png"}]})", "",
                  "symbolic link"},
             Case{drawn, "link/report.json", "symbolic link"},
             Case{drawn, "", ""}, // shot.png is itself a link out
             Case{R"({"host": "studio", "steps": [{"screenshot": "shot.png"}]})", "", ""},
         }) {
        // Fresh folders for each case: run/link and run/a/link point at outside, and run/shot.png
        // links to outside/target.png, which holds three bytes.
        TemporaryFolder run, outside;
        std::filesystem::create_directory(run / "a");
        std::filesystem::create_directory_symlink(outside.path(), run / "link");
        std::filesystem::create_directory_symlink(outside.path(), run / "a/link");
        writeBytes(outside / "target.png", {1, 2, 3});
        std::filesystem::create_symlink(outside / "target.png", run / "shot.png");
        std::ofstream(run / "script.json") << c.script;
        std::vector<std::string> args = {"run", "script.json", "--documents", run / "docs"};
        if (!c.report.empty()) args.insert(args.end(), {"--report", c.report});
        const std::string where = run.path().string();
        // The child moves into the run folder so relative script paths resolve there; (void)!
        // discards chdir's result.
        const CommandResult r = runDotloom(args, [where] { (void)!::chdir(where.c_str()); });

        const std::string message = c.message;
        EXPECT_EQ(r.exitCode, message.empty() ? 0 : 1) << c.script << r.err;
        // An empty message is always found, so success cases are checked by exit code alone here.
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        std::vector<std::string> outsideNames;
        for (const auto& entry : std::filesystem::directory_iterator(outside.path()))
            outsideNames.push_back(entry.path().filename().string());
        // Whether the run failed or not, outside must hold only target.png with its bytes
        // unchanged.
        EXPECT_EQ(outsideNames, std::vector<std::string>{"target.png"}) << c.script;
        EXPECT_EQ(readBytes(outside / "target.png"), (std::vector<uint8_t>{1, 2, 3}));
        if (message.empty()) {
            // symlink_status looks at the entry itself, so this shows shot.png was replaced by a
            // regular file rather than written through.
            EXPECT_TRUE(std::filesystem::is_regular_file(
                std::filesystem::symlink_status(run / "shot.png")));
        }
    }
}

// Without --documents the stickers go to a folder private to the user below the
// data folder; a link planted there is not followed.
TEST(RunCommand, TheDefaultDocumentsFolderIsPrivateAndNeverALink) {
    TemporaryFolder run, outside;
    std::ofstream(run / "script.json") << script("false", "null");
    const std::string data = run / "data";
    // Each run gets the run folder as its working directory and XDG_DATA_HOME set in the child.
    auto inRun = [&](const std::string& xdg) {
        const std::string where = run.path().string();
        return runDotloom({"run", "script.json"}, [where, xdg] {
            (void)!::chdir(where.c_str());
            ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
        });
    };
    CommandResult r = inRun(data);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Without --documents stickers go to XDG_DATA_HOME/dotloom/documents.
    const std::filesystem::path documents = std::filesystem::path(data) / "dotloom/documents";
    EXPECT_TRUE(std::filesystem::exists(documents / "TempSticker.png"));
    // Both dotloom and documents must be mode 0700, readable only by their owner.
    for (const auto& folder : {documents.parent_path(), documents}) {
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }

    const std::string planted = run / "planted";
    std::filesystem::create_directories(planted);
    // dotloom under the new data folder is now a link to outside; the run must fail with exit 1
    // and leave outside empty.
    std::filesystem::create_directory_symlink(outside.path(),
                                              std::filesystem::path(planted) / "dotloom");
    r = inRun(planted);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("a symbolic link is not followed"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
}

// A --documents folder that does not exist yet is made, so the Send succeeds.
TEST(RunCommand, AMissingDocumentsFolderIsMade) {
    TemporaryFolder run;
    std::ofstream(run / "script.json") << script("true", "null");
    // Two levels that do not exist yet; the run makes them, and the report lists the inserted
    // sticker.
    const std::string documents = run / "new/documents";
    const CommandResult r = runDotloom(
        {"run", run / "script.json", "--documents", documents, "--report", run / "report.json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(documents) / "TempSticker.png"));
    EXPECT_EQ(nlohmann::json::parse(readBytes(run / "report.json"))["stickers"].size(), 1u);
}

TEST(RunCommand, ExpandingLaysTheControlsUnderTheCanvasAfterTheRefresh) {
    Session s(R"({"steps": [{"wait": 0.3}, {"presentation": "expanded"}, {"wait": 0.3},
                            {"screenshot": "expanded.png"}]})");
    ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
    EXPECT_EQ(s.report["presentation"], "expanded");
    // Expanded presentation stacks the controls under the canvas, reported as a vertical layout
    // axis.
    EXPECT_EQ(s.report["layoutAxis"], "vertical");
    auto shot = platform::decodePng(readBytes(s.folder / "expanded.png"));
    ASSERT_TRUE(shot.image);
    EXPECT_EQ(shot.image->width(), 780); // 390 points at scale 2
    // 1400 pixels at scale 2 is 700 points.
    EXPECT_EQ(shot.image->height(), 1400);
}

TEST(RunCommand, ABadScriptIsRejectedBeforeAnythingRuns) {
    struct Case {
        std::string script, message;
    };
    // Cases: broken JSON, a palette tap past the last cell after a valid step, and screens past
    // the framebuffer bounds. 10000 × 10000 points at scale 2 make 400 million pixels, over
    // 67108864; 6000 points at scale 3 make 18000, over 16384 on a side.
    for (const Case& c : {Case{"{", "not valid JSON"},
                          Case{R"({"steps": [{"screenshot": "a.png"}, {"tap": "palette:99"}]})",
                               "no palette cell 99"},
                          // Screens no framebuffer holds: the bound is named.
                          Case{R"({"screen": {"width": 10000, "height": 10000},
                                   "steps": [{"screenshot": "a.png"}]})",
                               "screen: 10000 × 10000 points at scale 2 make 20000 × 20000 pixels; "
                               "a framebuffer holds at most 67108864 pixels"},
                          Case{R"({"host": "studio", "screen": {"width": 6000, "scale": 3},
                                   "steps": [{"screenshot": "a.png"}]})",
                               "and 16384 on a side"},
                          Case{R"({"screen": {"width": 1000, "scale": 3}, "expandedHeight": 9000,
                                   "steps": [{"screenshot": "a.png"}]})",
                               "expandedHeight: 1000 × 9000 points at scale 3"}}) {
        Session s(c.script);
        EXPECT_EQ(s.result.exitCode, 2);
        EXPECT_NE(s.result.err.find(c.message), std::string::npos) << s.result.err;
        // Exactly one error line, and no a.png, show the script is rejected before its first step
        // runs.
        EXPECT_EQ(std::count(s.result.err.begin(), s.result.err.end(), '\n'), 1);
        EXPECT_FALSE(std::filesystem::exists(s.folder / "a.png"));
    }
}

} // namespace
} // namespace dotloom::cli::test
