/*
 * Drives studio scripts end to end. Each test builds a JSON script, parses it with
 * parseStudioScript and runs it with runStudioScript into a temporary folder for this process. It
 * then reads back the written PNG, APNG, GIF, WebP or ZIP files and the run's JSON report.
 * Pictures are compared as text, one legend character per pixel and a newline per row, so a
 * failing case prints the whole sprite. The fixture creates the folder before each test and
 * removes it after, and the helpers append a final output step so each case ends by writing its
 * result. The last test checks parse-time rejections, which never reach the runner.
 */
#include "hosts/session/StudioScript.h"
#include "hosts/session/StudioSessionRunner.h"

#include "kit/palette/Palette.h"
#include "kit/photo/tests/PhotoFixture.h"
#include "platform/animation/Apng.h"
#include "platform/foundation/Files.h"
#include "platform/gif/Gif.h"
#include "platform/graphics/Png.h"
#include "platform/zip/Zip.h"

#include <gtest/gtest.h>

#define JSON_NOEXCEPTION
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

using namespace dotloom;
using namespace dotloom::session;

namespace {

// Shared by the 'r' entry and by the highlight and shadow entries, so 'h' and 's' are the
// palette's shades of exactly this colour.
const ColorComponents red = makeColor(255, 0, 0);

// One character a pixel in the expected pictures.
const std::map<char, ColorComponents>& legend() {
    // A function-local static, so it is built on the first call rather than at load time, and the
    // palette lookups run only when a test draws a picture.
    static const std::map<char, ColorComponents> colours{
        {'.', ColorComponents::clear},
        {'k', makeColor(0, 0, 0)},
        {'r', red},
        {'b', makeColor(0, 0, 255)},
        {'g', makeColor(0x55, 0x55, 0x55)},
        {'h', Palette::dl16()->highlight(red)},
        {'s', Palette::dl16()->shadow(red)},
    };
    // The map iterates in key order, so where two letters share a colour, picture() shows the
    // later key.
    return colours;
}

// Renders an image as legend text, one character per pixel, with a newline after every row.
std::string picture(const platform::Image& image) {
    std::string rows;
    for (int64_t y = 0; y < image.height(); ++y) {
        for (int64_t x = 0; x < image.width(); ++x) {
            const uint8_t* p = image.pixel(x, y);
            // Bitmaps hold B, G, R, A bytes, so p[2] is red and p[0] is blue.
            const ColorComponents c = makeColor(p[2], p[1], p[0], p[3]);
            // Any colour without a letter shows as '?', so an unexpected shade still shows up in
            // the expected text instead of matching a neighbour.
            char shown = '?';
            for (const auto& [letter, colour] : legend())
                if (colour == c) shown = letter;
            rows += shown;
        }
        // Every row, including the last, ends in a newline, so a trimmed 2 × 2 sprite reads
        // "k.\n.k\n".
        rows += '\n';
    }
    return rows;
}

class StudioScriptTest : public ::testing::Test {
  protected:
    // Nothing is done if the folder already exists.
    void SetUp() override { std::filesystem::create_directories(folder); }
    // Removing everything after each test keeps one test's files from satisfying a later test's
    // reads.
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Runs `steps` on an 8 × 8 sprite filling a 256-point canvas and returns the
    // sprite as rows of legend characters.
    std::string draw(const std::string& steps, RunResult* result = nullptr) {
        // The steps are spliced between "[" and the closing sprite step, so they must be
        // comma-separated JSON objects with no trailing comma. The 256-point canvas at scale 1
        // gives an 8 × 8 sprite room to be touched pixel by pixel.
        const std::string json = R"({"host": "studio", "screen": {"width": 256, "height": 256,
            "scale": 1}, "sprite": {"width": 8, "height": 8}, "steps": [)" +
                                 steps + R"(, {"sprite": "out.png"}]})";
        const StudioParseResult parsed = parseStudioScript(json);
        // Failures come back as text, so EXPECT_EQ prints them in place of a picture instead of
        // aborting the loop.
        if (!parsed.script) return "parse error: " + parsed.error;
        RunOptions options;
        options.outputFolder = folder;
        const RunResult run = runStudioScript(*parsed.script, options);
        // The result is copied before ok is checked, so callers can inspect the error or the
        // report even for a failed run.
        if (result) *result = run;
        if (!run.ok) return "run error: " + run.error;
        const auto read = platform::readFile(folder / "out.png");
        if (!read.bytes) return "no sprite written";
        const auto decoded = platform::decodePng(*read.bytes);
        return decoded.image ? picture(*decoded.image) : decoded.error;
    }

    // The process id in the name keeps test processes running at the same time from sharing one
    // folder.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("dotloom-studio-test-" + std::to_string(getpid()));
};

// One table row: a name streamed on failure, the spliced steps, and the expected legend text.
struct Case {
    const char* name;
    std::string steps;
    std::string expected;
};

TEST_F(StudioScriptTest, EachToolAndModeThroughTouches) {
    // Traces behind the expectations. Width 3 at [4, 4] covers columns and rows 3 to 5. Width 2
    // grows right and down from the tap, so the eraser at [4, 4] clears 4 to 5 and the shadow at
    // [5, 5] darkens 5 to 6. A stroke from [1, 1] to [4, 1] with three samples per segment dabs x
    // = 1, 2, 3 and 4, while default sampling of [6, 3] to [6, 6] leaves only its ends. Dragging
    // from [2, 2] to [4, 3] moves the dot at [1, 1] by (2, 1), to [3, 2].
    const Case cases[] = {
        {"pencil stroke: a dab at each sample",
         R"({"stroke": {"pixels": [[1, 1], [4, 1]], "samplesPerSegment": 3}},
            {"stroke": {"pixels": [[6, 3], [6, 6]]}})",
         "........\n"
         ".kkkk...\n"
         "........\n"
         "......k.\n"
         "........\n"
         "........\n"
         "......k.\n"
         "........\n"},
        {"pencil width 3 centred on the tap", R"({"width": 3}, {"tap": [4, 4]})",
         "........\n"
         "........\n"
         "........\n"
         "...kkk..\n"
         "...kkk..\n"
         "...kkk..\n"
         "........\n"
         "........\n"},
        {"fill then eraser width 2",
         R"({"color": "F00"}, {"tool": "fill"}, {"tap": [0, 0]},
            {"tool": "eraser"}, {"width": 2}, {"tap": [4, 4]})",
         "rrrrrrrr\n"
         "rrrrrrrr\n"
         "rrrrrrrr\n"
         "rrrrrrrr\n"
         "rrrr..rr\n"
         "rrrr..rr\n"
         "rrrrrrrr\n"
         "rrrrrrrr\n"},
        {"fill stops at a line",
         R"({"stroke": {"pixels": [[3, 0], [3, 7]], "samplesPerSegment": 7}}, {"color": "#FF0000"},
            {"tool": "fill"}, {"tap": [0, 5]})",
         "rrrk....\n"
         "rrrk....\n"
         "rrrk....\n"
         "rrrk....\n"
         "rrrk....\n"
         "rrrk....\n"
         "rrrk....\n"
         "rrrk....\n"},
        {"move drags the picture",
         R"({"tap": [1, 1]}, {"tool": "move"}, {"stroke": {"pixels": [[2, 2], [4, 3]]}})",
         "........\n"
         "........\n"
         "...k....\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"},
        {"eyedropper picks the colour the pencil paints",
         R"({"color": "F00"}, {"tap": [0, 0]}, {"color": "00F"}, {"tool": "eyedropper"},
            {"tap": [0, 0]}, {"tool": "pencil"}, {"tap": [2, 0]})",
         "r.r.....\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"},
        {"highlight and shadow",
         R"({"color": "F00"}, {"tool": "fill"}, {"tap": [0, 0]}, {"tool": "highlight"},
            {"tap": [1, 1]}, {"tool": "shadow"}, {"width": 2}, {"tap": [5, 5]})",
         "rrrrrrrr\n"
         "rhrrrrrr\n"
         "rrrrrrrr\n"
         "rrrrrrrr\n"
         "rrrrrrrr\n"
         "rrrrrssr\n"
         "rrrrrssr\n"
         "rrrrrrrr\n"},
        {"vertical symmetry", R"({"symmetry": {"vertical": true}}, {"tap": [1, 2]})",
         "........\n"
         "........\n"
         ".k....k.\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"},
        {"both symmetries",
         R"({"symmetry": {"vertical": true, "horizontal": true}}, {"tap": [1, 2]})",
         "........\n"
         "........\n"
         ".k....k.\n"
         "........\n"
         "........\n"
         ".k....k.\n"
         "........\n"
         "........\n"},
        {"checkered",
         R"({"checkered": true}, {"stroke": {"pixels": [[0, 0], [7, 0]], "samplesPerSegment": 7}},
            {"stroke": {"pixels": [[0, 1], [7, 1]], "samplesPerSegment": 7}})",
         ".k.k.k.k\n"
         "k.k.k.k.\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"},
        {"fill closed strokes",
         R"({"fillPaths": true},
            {"stroke": {"pixels": [[1, 1], [5, 1], [5, 5], [1, 5], [1, 1]], "samplesPerSegment": 4}})",
         "........\n"
         ".kkkkk..\n"
         ".kkkkk..\n"
         ".kkkkk..\n"
         ".kkkkk..\n"
         ".kkkkk..\n"
         "........\n"
         "........\n"},
        {"two-finger tap undoes the stroke",
         R"({"tap": [0, 0]}, {"stroke": {"pixels": [[2, 2], [5, 2]]}}, {"multiTap": {"touches": 2}})",
         "k.......\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"},
    };
    // More traces. Vertical symmetry mirrors x to 7 − x, so [1, 2] also paints [6, 2], and
    // horizontal symmetry adds 7 − y, which gives row 5. Checkered keeps only pixels where x + y
    // is odd: odd columns in row 0, even columns in row 1. The eyedropper replaces the blue just
    // chosen with the red at [0, 0]. The two-finger tap removes only the stroke, leaving the
    // earlier tap.
    for (const Case& c : cases)
        EXPECT_EQ(draw(c.steps), c.expected) << c.name;
}

TEST_F(StudioScriptTest, ImageCommands) {
    // Three taps forming an L at (0, 0), (1, 0) and (0, 1), with a trailing comma so a command can
    // follow. Being asymmetric, it shows where each transform moves pixels.
    const std::string ell = R"({"tap": [0, 0]}, {"tap": [1, 0]}, {"tap": [0, 1]}, )";
    // Rotating right maps (x, y) to (7 − y, x): (0, 0)→(7, 0), (1, 0)→(7, 1), (0, 1)→(6, 0), the
    // same cells a horizontal flip gives this L. Rotating left maps to (y, 7 − x), filling (0, 7),
    // (0, 6) and (1, 7). Outline rings the black dot's four edge neighbours in the current red.
    // Posterize turns 0x404040 into 0x555555 ('g'). Trim crops to the bounds (2, 2)–(3, 3), a 2 ×
    // 2 sprite, and undo then redo leaves that crop.
    const Case cases[] = {
        {"flip horizontally", ell + R"({"command": "flipHorizontally"})",
         "......kk\n"
         ".......k\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"},
        {"flip vertically", ell + R"({"command": "flipVertically"})",
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "k.......\n"
         "kk......\n"},
        {"rotate right", ell + R"({"command": "rotateRight"})",
         "......kk\n"
         ".......k\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"},
        {"rotate left", ell + R"({"command": "rotateLeft"})",
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "k.......\n"
         "kk......\n"},
        {"outline in the current colour",
         R"({"tap": [3, 3]}, {"color": "F00"}, {"command": "outline"})",
         "........\n"
         "........\n"
         "...r....\n"
         "..rkr...\n"
         "...r....\n"
         "........\n"
         "........\n"
         "........\n"},
        {"posterize", R"({"color": "404040"}, {"tap": [0, 0]}, {"command": "posterize"})",
         "g.......\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"},
        {"trim", R"({"tap": [2, 2]}, {"tap": [3, 3]}, {"command": "trim"})", "k.\n.k\n"},
        {"clear", ell + R"({"command": "clear"})",
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"},
        {"trim undone and redone",
         R"({"tap": [2, 2]}, {"tap": [3, 3]}, {"command": "trim"}, {"command": "undo"},
            {"command": "redo"})",
         "k.\n.k\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(draw(c.steps), c.expected) << c.name;
}

// Checks the report's state after a run rather than the picture.
TEST_F(StudioScriptTest, ReportsToolColourSizeHistoryAndRecentColours) {
    RunResult run;
    // The picture is ignored; only the report filled into run is checked.
    draw(R"({"color": "F00"}, {"tap": [0, 0]}, {"color": "0000FF80"}, {"tap": [1, 0]},
            {"command": "flipHorizontally"}, {"command": "undo"}, {"tool": "eraser"},
            {"width": 5})",
         &run);
    // Stops before parsing, since a failed run carries no report to read.
    ASSERT_TRUE(run.ok) << run.error;
    const auto report = nlohmann::json::parse(run.reportJson);
    EXPECT_EQ(report["tool"], "eraser");
    EXPECT_EQ(report["toolWidth"], 5);
    // The colour keeps the 80 opacity it was given, in eight-digit form.
    EXPECT_EQ(report["toolColor"], "0000FF80");
    EXPECT_EQ(report["spriteSize"]["width"], 8);
    // Only the two taps remain on the undo list: the colour, tool and width steps add no entries,
    // and the undone flip moved to redo under its display name.
    EXPECT_EQ(report["history"]["undo"].size(), 2u);
    EXPECT_EQ(report["history"]["redo"], nlohmann::json::array({"Flip Horizontally"}));
    // Newest first, always with opacity: the short "F00" is stored as FF0000FF.
    EXPECT_EQ(report["recentColors"], nlohmann::json::array({"0000FF80", "FF0000FF"}));
}

// Frames through scripts: each case draws on a 3 × 1 sprite and lists every frame's
// row ("k.." = the left pixel black), then the current frame after "@".
class StudioFramesScriptTest : public StudioScriptTest {
  protected:
    // The same splicing as draw, on a 3 × 1 sprite, ending in an export of every frame to all.png,
    // which is read back as APNG.
    std::string frames(const std::string& steps, RunResult* result = nullptr) {
        const std::string json = R"({"host": "studio", "screen": {"width": 240, "height": 240,
            "scale": 1}, "sprite": {"width": 3, "height": 1}, "steps": [)" +
                                 steps + R"(, {"export": {"file": "all.png"}}]})";
        const StudioParseResult parsed = parseStudioScript(json);
        if (!parsed.script) return "parse error: " + parsed.error;
        RunOptions options;
        options.outputFolder = folder;
        const RunResult run = runStudioScript(*parsed.script, options);
        if (result) *result = run;
        if (!run.ok) return "run error: " + run.error;
        const auto read = platform::readFile(folder / "all.png");
        if (!read.bytes) return "nothing written";
        const auto decoded = platform::decodeApng(*read.bytes);
        if (!decoded.animation) return decoded.error;
        std::string rows;
        for (const auto& frame : decoded.animation->frames) {
            std::string row = picture(*frame.image);
            // Each frame is one row, so dropping its newline leaves exactly three characters
            // before the "|" join.
            row.pop_back();
            rows += (rows.empty() ? "" : "|") + row;
        }
        const auto report = nlohmann::json::parse(run.reportJson);
        // The current frame index from the report follows " @", so cases also check which frame
        // undo and redo land on.
        return rows + " @" + std::to_string(report["frame"].get<int>());
    }
};

TEST_F(StudioFramesScriptTest, UndoLandsOnTheFrameOfEachStep) {
    // Four adds give frames 0 to 4. The first undo takes back the tap on frame 4 and the second
    // the tap on frame 2, and the current frame follows each undone step, ending at 2. Redo puts
    // the dot back on frame 2. In the delete case, the first undo restores frame 1 with its dot at
    // x = 1, and the second removes that dot while frame 1 stays current.
    const Case cases[] = {
        {"a stroke on frame 3 undone from frame 5",
         R"({"frame": "add"}, {"frame": "add"}, {"frame": "add"}, {"frame": "add"},
            {"frame": 2}, {"tap": [0, 0]}, {"frame": 4}, {"tap": [2, 0]},
            {"command": "undo"}, {"command": "undo"})",
         "...|...|...|...|... @2"},
        {"and redone there",
         R"({"frame": "add"}, {"frame": "add"}, {"frame": "add"}, {"frame": "add"},
            {"frame": 2}, {"tap": [0, 0]}, {"frame": 4}, {"tap": [2, 0]},
            {"command": "undo"}, {"command": "undo"}, {"command": "redo"})",
         "...|...|k..|...|... @2"},
        {"a deleted frame comes back with its stroke, undone on it",
         R"({"tap": [0, 0]}, {"frame": "duplicate"}, {"tap": [1, 0]}, {"frame": "delete"},
            {"command": "undo"}, {"command": "undo"})",
         "k..|k.. @1"},
        {"next and previous wrap around",
         R"({"frame": "add"}, {"frame": "next"}, {"tap": [0, 0]}, {"frame": "previous"},
            {"tap": [1, 0]}, {"command": "undo"}, {"command": "undo"})",
         "...|... @0"},
        {"two-finger undo on the canvas",
         R"({"frame": "add"}, {"tap": [2, 0]}, {"frame": 0}, {"tap": [0, 0]},
            {"multiTap": {"touches": 2}})",
         "...|..k @0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frames(c.steps), c.expected) << c.name;
}

// Durations, onion skin and both animations written as APNG and GIF, frame for
// frame; the report lists the frames.
TEST_F(StudioFramesScriptTest, ExportsTimelapseAndReport) {
    RunResult run;
    // Duration 40 is set on frame 0 before any add. Frame 1 keeps the 125 the report shows, and
    // 300 goes to frame 2, the current one. The red colour reaches only the third tap.
    EXPECT_EQ(frames(R"({"tap": [0, 0]}, {"duration": 40}, {"frame": "add"}, {"tap": [1, 0]},
                        {"frame": "add"}, {"color": "F00"}, {"tap": [2, 0]},
                        {"duration": 300}, {"onionSkin": {"previous": true}},
                        {"export": {"file": "anim.gif", "scale": 3}},
                        {"timelapse": {"file": "lapse.png", "scale": 2}},
                        {"timelapse": {"file": "lapse.gif"}})",
                     &run),
              "k..|.k.|..r @2");
    const auto report = nlohmann::json::parse(run.reportJson);
    EXPECT_EQ(report["frames"],
              nlohmann::json::parse(R"([{"duration":40},{"duration":125},{"duration":300}])"));
    // Both onion-skin flags are reported, with the one never set as false.
    EXPECT_EQ(report["onionSkin"], nlohmann::json::parse(R"({"previous":true,"next":false})"));
    // Three taps, two additions, two durations (the first changes frame 0).
    EXPECT_EQ(report["timelapseFrames"], 7);

    const auto gif = platform::decodeGif(*platform::readFile(folder / "anim.gif").bytes);
    ASSERT_TRUE(gif.animation) << gif.error;
    ASSERT_EQ(gif.animation->frames.size(), 3u);
    // Export scale 3 turns the 3 × 1 sprite into 9 pixels wide. Frame 2's red dot at x = 2 becomes
    // columns 6 to 8 of three rows.
    EXPECT_EQ(gif.animation->width(), 9);
    EXPECT_EQ(gif.animation->frames[0].durationMs, 40);
    EXPECT_EQ(picture(*gif.animation->frames[2].image), "......rrr\n......rrr\n......rrr\n");

    const auto lapse = platform::decodeApng(*platform::readFile(folder / "lapse.png").bytes);
    ASSERT_TRUE(lapse.animation) << lapse.error;
    // One frame for each of the seven recorded steps plus a final hold frame.
    ASSERT_EQ(lapse.animation->frames.size(), 8u); // seven steps and the hold
    // Timelapse scale 2: 3 pixels become 6, and the first frame shows the first tap as a 2 × 2
    // block at the left.
    EXPECT_EQ(lapse.animation->width(), 6);
    // The first frame lasts 80 ms and the closing hold 1000 ms.
    EXPECT_EQ(lapse.animation->frames[0].durationMs, 80);
    EXPECT_EQ(lapse.animation->frames[7].durationMs, 1000);
    EXPECT_EQ(picture(*lapse.animation->frames[0].image), "kk....\nkk....\n");
    const auto lapseGif = platform::decodeGif(*platform::readFile(folder / "lapse.gif").bytes);
    ASSERT_TRUE(lapseGif.animation) << lapseGif.error;
    EXPECT_EQ(lapseGif.animation->frames.size(), 8u);

    // What cannot be done stops the run with a message.
    EXPECT_EQ(frames(R"({"frame": "delete"})"), "run error: frame delete: the last frame stays");
    // The default sprite has the single frame 0, so index 3 is out of range.
    EXPECT_EQ(frames(R"({"frame": 3})"), "run error: frame 3: there are 1 frames, counted from 0");
    EXPECT_EQ(frames(R"({"timelapse": {"file": "t.png"}})"),
              "run error: timelapse: nothing has been drawn yet");
}

// Stickers and packs made by a script are the command's: a WhatsApp sticker at
// 512 x 512, a pack whose ZIP holds the layout, and refusals that stop the run.
TEST_F(StudioScriptTest, MakesStickersAndPacks) {
    RunResult run;
    // Only the first three characters, the top row's start, are compared: the first tap must
    // survive the sticker and pack steps.
    EXPECT_EQ(draw(R"({"tap": [0, 0]}, {"sticker": {"file": "s.webp", "for": "whatsapp"}},
                      {"addToPack": {"emoji": "😀"}}, {"tap": [1, 1]},
                      {"addToPack": {"emoji": "🎉 🐱"}}, {"tap": [2, 2]},
                      {"addToPack": {"emoji": "👍"}},
                      {"pack": {"file": "p.zip", "for": "whatsapp", "title": "Dots",
                                "author": "Me"}})",
                   &run)
                  .substr(0, 3),
              "k..");
    // Three addToPack steps give three stickers.
    EXPECT_EQ(nlohmann::json::parse(run.reportJson)["packStickers"], 3);
    const auto sticker = platform::readFile(folder / "s.webp");
    ASSERT_TRUE(sticker.bytes);
    // Bytes 8 to 11 of a WebP file are its RIFF form type "WEBP".
    EXPECT_EQ(std::string(sticker.bytes->begin() + 8, sticker.bytes->begin() + 12), "WEBP");
    const auto zip = platform::readFile(folder / "p.zip");
    ASSERT_TRUE(zip.bytes);
    const auto entries = platform::readZip(*zip.bytes);
    ASSERT_TRUE(entries.entries) << entries.error;
    std::vector<std::string> names;
    for (const auto& entry : *entries.entries)
        names.push_back(entry.name);
    // The expected names, in the order readZip returns them: the layout files, three numbered
    // stickers under the pack folder, and a tray picture.
    EXPECT_EQ(names, (std::vector<std::string>{"contents.json", "dots/01.webp", "dots/02.webp",
                                               "dots/03.webp", "dots/tray.png", "pack.json"}));

    // This target takes still stickers only as .webp, so a .png name stops the run.
    EXPECT_EQ(draw(R"({"tap": [0, 0]}, {"sticker": {"file": "s.png", "for": "whatsapp"}})"),
              "run error: sticker: s.png: whatsapp takes still stickers as .webp files");
    // Only the start of the message is compared.
    EXPECT_EQ(draw(R"({"addToPack": {"emoji": "😀"}},
                      {"pack": {"file": "p.zip", "for": "whatsapp", "title": "T", "author": "A"}})")
                  .substr(0, 28),
              "run error: pack: p.zip: the ");
}

// The script's photo goes through the same conversion as the command: the sprite
// is the photo downscaled and mapped with the step's options, in one named step.
TEST_F(StudioScriptTest, ImportPhotoMakesTheConvertedSprite) {
    // A 48 × 30 gradient photo from the photo test fixture.
    const test::TestPhoto photo = test::gradientPhoto(48, 30);
    std::vector<uint8_t> bgra = photo.rgba;
    // The fixture gives RGBA, while Image::make takes B, G, R, A bytes, so swapping bytes 0 and 2
    // of each pixel converts it.
    for (size_t i = 0; i < bgra.size(); i += 4)
        std::swap(bgra[i], bgra[i + 2]);
    const auto png = platform::encodePng(*platform::Image::make(48, 30, bgra));
    // The assertion passes only when the write returns a false value, which this test treats as
    // success.
    ASSERT_FALSE(platform::writeFileAtomically(folder / "cat.png", *png));
    // A file that exists but is not a picture, for the failure case below.
    std::ofstream(folder / "notes.txt") << "not a picture";

    // The script gives no screen or sprite size, so the runner's defaults apply. The parse is
    // expected to succeed for every step passed in.
    const auto run = [&](const std::string& step) {
        const auto parsed = parseStudioScript(R"({"host": "studio", "steps": [)" + step +
                                              R"(, {"sprite": "out.png"}]})");
        EXPECT_TRUE(parsed.script) << parsed.error;
        RunOptions options;
        options.outputFolder = folder;
        return runStudioScript(*parsed.script, options);
    };
    // A 12 × 10 cover fit, 5 colours, 4 × 4 Bayer dithering at half strength.
    const RunResult done = run(R"({"importPhoto": {"file": "cat.png", "size": [12, 10],
        "fit": "cover", "colors": 5, "dither": "bayer4", "strength": 0.5}})");
    ASSERT_TRUE(done.ok) << done.error;
    const auto report = nlohmann::json::parse(done.reportJson);
    // The whole import is one undo step with this name.
    EXPECT_EQ(report["history"]["undo"].back(), "Import Photo");
    // The colours come from the photo, not a named palette.
    EXPECT_EQ(report["palette"], "image");

    // The same conversion done directly with the photo kit and matching options; the sprite must
    // match it byte for byte.
    PixelateOptions kit;
    kit.colors = 5;
    kit.mapping.dither = PhotoDither::bayer4;
    kit.mapping.strength = 0.5;
    const auto expected =
        pixelatePhoto(downscalePhoto(photo.pixels(), {12, 10}, PhotoFit::cover), kit);
    const auto written = platform::decodePng(*platform::readFile(folder / "out.png").bytes);
    ASSERT_TRUE(written.image);
    EXPECT_TRUE(std::ranges::equal(written.image->bytes(), expected.image->bytes()));

    // A missing file and a non-picture both fail at run time, with the step and file name at the
    // start of the message.
    EXPECT_NE(run(R"({"importPhoto": {"file": "gone.jpg", "size": 8}})")
                  .error.find("importPhoto: gone.jpg: "),
              std::string::npos);
    EXPECT_NE(run(R"({"importPhoto": {"file": "notes.txt", "size": 8}})")
                  .error.find("importPhoto: notes.txt: "),
              std::string::npos);
}

// Every bad script must fail at parse time, before any step runs, and the test checks only that
// the expected phrase appears somewhere in the error.
TEST(StudioScript, RejectsBadScriptsBeforeRunning) {
    struct Bad {
        std::string json;
        std::string expected;
    };
    const Bad cases[] = {
        {R"({"host": "studio", "steps": [{"tool": "brush"}]})", "unknown value \"brush\""},
        {R"({"host": "studio", "steps": [{"color": "red"}]})", "\"red\" is not a colour"},
        {R"({"host": "studio", "steps": [{"width": 17}]})", "between 1 and 16"},
        {R"({"host": "studio", "steps": [{"command": "sharpen"}]})", "unknown value"},
        {R"({"host": "studio", "steps": [{"palette": "vga"}]})", "unknown value \"vga\""},
        {R"({"host": "studio", "steps": [{"presentation": "compact"}]})", "unknown step"},
        {R"({"host": "studio", "steps": [{"tap": "clear"}]})", "expected [x, y]"},
        {R"({"host": "studio", "steps": [{"symmetry": {"diagonal": true}}]})", "unknown field"},
        {R"({"host": "studio", "sprite": {"width": 257}, "steps": []})", "between 1 and 256"},
        {R"({"host": "studio", "steps": [{"stroke": {"pixels": []}}]})", "list of [x, y]"},
        {R"({"host": "studio", "steps": [{"frame": "insert"}]})", "unknown value \"insert\""},
        {R"({"host": "studio", "steps": [{"frame": -1}]})", "between 0 and 255"},
        {R"({"host": "studio", "steps": [{"duration": 0}]})", "between 1 and 65535"},
        {R"({"host": "studio", "steps": [{"onionSkin": {"before": true}}]})", "unknown field"},
        {R"({"host": "studio", "steps": [{"export": {"file": "a.jpg"}}]})", "end in .png or .gif"},
        {R"({"host": "studio", "steps": [{"timelapse": {"file": "../a.gif"}}]})", "climb out"},
        {R"({"host": "studio", "steps": [{"export": {"file": "a.png", "scale": 21}}]})",
         "between 1 and 20"},
        {R"({"host": "studio", "steps": [{"export": {"scale": 2}}]})", "missing field \"file\""},
        {R"({"host": "studio", "steps": [{"sticker": {"file": "s.webp", "for": "icq"}}]})",
         "unknown value \"icq\""},
        {R"({"host": "studio", "steps": [{"sticker": {"file": "s.jpg", "for": "slack"}}]})",
         "end in .png or .webp"},
        {R"({"host": "studio", "steps": [{"addToPack": {"emoji": "cat"}}]})",
         "expected one or more emoji"},
        {R"({"host": "studio", "steps": [{"pack": {"file": "p.zip", "for": "whatsapp"}}]})",
         "missing field \"title\""},
        {R"({"host": "studio", "steps": [{"importPhoto": {"file": "/etc/a.jpg", "size": 8}}]})",
         "relative file name"},
        {R"({"host": "studio", "steps": [{"importPhoto": {"file": "a.jpg"}}]})",
         "missing field \"size\""},
        {R"({"host": "studio", "steps": [{"importPhoto": {"file": "a.jpg", "size": [8]}}]})",
         "expected W or [W, H]"},
        {R"({"host": "studio", "steps": [{"importPhoto": {"file": "a.jpg", "size": 257}}]})",
         "between 1 and 256"},
        {R"({"host": "studio", "steps": [{"importPhoto": {"file": "a", "size": 8, "colors": 1}}]})",
         "between 2 and 256"},
        {R"({"host": "studio", "steps": [{"importPhoto": {"file": "a", "size": 8, "colors": 4,
            "palette": "dl16"}}]})",
         "not both"},
        {R"({"host": "studio", "steps": [{"importPhoto": {"file": "a", "size": 8,
            "dither": "atkinson"}}]})",
         "unknown value \"atkinson\""},
        {R"({"host": "studio", "steps": [{"importPhoto": {"file": "a", "size": 8,
            "background": "sky"}}]})",
         "\"sky\" is not a colour"},
    };
    for (const Bad& c : cases) {
        // The error is checked as a substring, so the full message can add context such as the
        // step or field.
        const StudioParseResult result = parseStudioScript(c.json);
        EXPECT_FALSE(result.script) << c.json;
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << result.error;
    }
    // isStudioScript decides by the host field, and parseScript refuses the "editor" host while
    // accepting "extension".
    EXPECT_TRUE(isStudioScript(R"({"host": "studio", "steps": []})"));
    EXPECT_FALSE(isStudioScript(R"({"host": "extension", "steps": []})"));
    EXPECT_FALSE(parseScript(R"({"host": "editor", "steps": []})").script);
    EXPECT_TRUE(parseScript(R"({"host": "extension", "steps": []})").script);
}

} // namespace
