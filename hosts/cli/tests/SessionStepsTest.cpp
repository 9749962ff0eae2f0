// What each step of a session script does to the extension, seen as a person sees
// it: the sprite, the screen and the report. The compact screen of 390 × 300 points
// shows the 16 × 16 sprite at 11.4375 points a pixel, its top left at (8, 58.5).
#include "hosts/cli/tests/SessionRun.h"
#include "platform/animation/Apng.h"
#include "platform/gif/Gif.h"
#include "platform/graphics/Png.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace dotloom::cli::test {
namespace {

using Pixels = std::vector<std::pair<int, int>>;

// The sprite pixels that are not clear, row by row.
Pixels drawnPixels(const std::string& path) {
    Pixels drawn;
    const auto rows = readPicture(path);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] != ".") drawn.push_back({int(x), int(y)});
    return drawn;
}

// Runs `steps` after the extension has settled and keeps the sprite as "sprite.png".
Session afterSteps(const std::string& steps, const std::string& settings = "{}") {
    return Session(R"({"settings": )" + settings + R"(, "steps": [{"wait": 0.5}, )" + steps +
                   R"(, {"sprite": "sprite.png"}]})");
}

TEST(SessionSteps, SeveralFingersMakeGesturesWhereOneFingerDraws) {
    struct Row {
        std::string step;
        Pixels drawn; // empty: the fingers drew nothing
    };
    // Without an undo history in the extension, a recognised gesture leaves the
    // sprite as it was; the same movement with one finger draws.
    const Row rows[] = {
        {R"({"swipe": {"direction": "left", "touches": 3}})", {}},
        {R"({"swipe": {"direction": "right", "touches": 3}})", {}},
        {R"({"multiTap": {"touches": 2}})", {}},
        {R"({"multiTap": {"touches": 3}})", {}},
        {R"({"multiTap": {"touches": 1}})", {{8, 8}}}, // the canvas's centre
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        Session s = afterSteps(row.step);
        ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
        EXPECT_EQ(drawnPixels(s.folder / "sprite.png"), row.drawn);
    }
    // One finger swiping right draws along the row it crosses, left to right.
    Session one = afterSteps(R"({"swipe": {"direction": "right", "touches": 1}})");
    const Pixels line = drawnPixels(one.folder / "sprite.png");
    ASSERT_GE(line.size(), 2u);
    EXPECT_EQ(line.front(), (std::pair{2, 5}));
    EXPECT_EQ(line.back(), (std::pair{13, 5}));
}

TEST(SessionSteps, RawTouchesDrawWhereTheyLandInWindowPoints) {
    // (36.6, 110) and (48, 110) are over sprite pixels (2, 4) and (3, 4).
    auto step = [](const std::string& phase, const std::string& kind, const std::string& x) {
        return R"({"touch": {"phase": ")" + phase + R"(", "id": 4, "kind": ")" + kind +
               R"(", "x": )" + x + R"(, "y": 110}})";
    };
    struct Row {
        const char* kind;
        const char* last;
        Pixels drawn;
    };
    for (const Row& row :
         {Row{"finger", "ended", {{2, 4}, {3, 4}}}, Row{"stylus", "ended", {{2, 4}, {3, 4}}},
          Row{"pointer", "ended", {{2, 4}, {3, 4}}}, Row{"finger", "cancelled", {}}}) {
        SCOPED_TRACE(std::string(row.kind) + " " + row.last);
        Session s =
            afterSteps(step("began", row.kind, "36.6") + ", " + step("moved", row.kind, "48") +
                       ", " + step(row.last, row.kind, "48"));
        ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
        EXPECT_EQ(drawnPixels(s.folder / "sprite.png"), row.drawn);
    }
}

TEST(SessionSteps, PinchZoomsTheCanvasWithinItsLimits) {
    struct Row {
        std::string steps;
        double zoomScale;
    };
    for (const Row& row :
         {Row{R"({"wait": 0})", 11.4375}, // the sprite fits the canvas
          Row{R"({"pinch": {"scale": 2}})", 22.875}, Row{R"({"pinch": {"scale": 0.5}})", 5.71875},
          Row{R"({"pinch": {"scale": 100}})", 32}}) { // the largest zoom
        SCOPED_TRACE(row.steps);
        Session s = afterSteps(row.steps);
        ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
        EXPECT_EQ(s.report["zoomScale"], row.zoomScale);
    }
}

TEST(SessionSteps, StylusDoubleTapFollowsTheDoubleTapSetting) {
    struct Row {
        std::string settings;
        int taps;
        std::string tool;
    };
    for (const Row& row : {Row{"{}", 1, "pencil"}, // off unless the script says otherwise
                           Row{R"({"doubleTapAction": "ignore"})", 1, "pencil"},
                           Row{R"({"doubleTapAction": "switchEraser"})", 1, "eraser"},
                           Row{R"({"doubleTapAction": "switchEraser"})", 2, "pencil"}}) {
        SCOPED_TRACE(row.settings + " × " + std::to_string(row.taps));
        std::string taps = R"({"stylusDoubleTap": {}})";
        if (row.taps == 2) taps += R"(, {"stylusDoubleTap": {}})";
        Session s = afterSteps(taps, row.settings);
        ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
        EXPECT_EQ(s.report["tool"], row.tool);
        EXPECT_EQ(s.report["toolWidth"], 1);
    }
}

TEST(SessionSteps, StylusOnlyDrawingKeepsFingersFromDrawingOnceAStylusDrew) {
    const std::string strokes = R"({"stroke": {"pixels": [[2, 2], [3, 2]], "kind": "stylus"}},
                                   {"stroke": {"pixels": [[5, 5], [6, 5]], "kind": "finger"}})";
    struct Row {
        std::string settings;
        Pixels drawn;
    };
    for (const Row& row :
         {Row{R"({"stylusOnlyDrawing": true})", {{2, 2}, {3, 2}}},
          Row{R"({"stylusOnlyDrawing": false})", {{2, 2}, {3, 2}, {5, 5}, {6, 5}}}}) {
        SCOPED_TRACE(row.settings);
        Session s = afterSteps(strokes, row.settings);
        ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
        EXPECT_EQ(drawnPixels(s.folder / "sprite.png"), row.drawn);
    }
}

TEST(SessionSteps, TapOnClearEmptiesTheSpriteAndKeepsTheColour) {
    Session s = afterSteps(R"({"tap": "palette:5"}, {"stroke": {"pixels": [[2, 2], [9, 9]]}},
                              {"sprite": "drawn.png"}, {"tap": "clear"})");
    ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
    EXPECT_FALSE(drawnPixels(s.folder / "drawn.png").empty());
    EXPECT_EQ(drawnPixels(s.folder / "sprite.png"), Pixels{});
    EXPECT_EQ(s.report["toolColor"], "FF3329FF");
}

// Screenshot pixels as RRGGBBAA words.
std::string shownAt(const std::string& path, int x, int y) {
    return readPicture(path).at(y).at(x);
}

// The box [x0, y0, x1, y1] of the pixels in which two screenshots differ, or empty.
std::vector<int> differenceBox(const std::string& a, const std::string& b) {
    const auto one = readPicture(a), two = readPicture(b);
    std::vector<int> box;
    for (int y = 0; y < int(one.size()); ++y)
        for (int x = 0; x < int(one[y].size()); ++x) {
            if (one[y][x] == two.at(y).at(x)) continue;
            if (box.empty()) box = {x, y, x, y};
            box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x),
                   std::max(box[3], y)};
        }
    return box;
}

TEST(SessionSteps, HoverOutlinesThePixelUnderTheStylusUntilItEnds) {
    Session s = afterSteps(R"({"screenshot": "before.png"}, {"hover": [4, 4]},
                              {"screenshot": "hover.png"}, {"hoverEnd": {}},
                              {"screenshot": "after.png"})");
    ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
    // Sprite pixel (4, 4) covers screen pixels 107.5 to 130.4 across and 208.5 to
    // 231.4 down at scale 2; its outline straddles that edge.
    const std::vector<int> box = differenceBox(s.folder / "before.png", s.folder / "hover.png");
    ASSERT_EQ(box.size(), 4u) << "hovering showed nothing";
    EXPECT_GE(box[0], 106);
    EXPECT_GE(box[1], 207);
    EXPECT_LE(box[2], 132);
    EXPECT_LE(box[3], 233);
    EXPECT_GE(box[2] - box[0], 20); // around the whole pixel, not a dot
    EXPECT_EQ(differenceBox(s.folder / "before.png", s.folder / "after.png"), std::vector<int>{});
    EXPECT_EQ(drawnPixels(s.folder / "sprite.png"), Pixels{}); // hovering draws nothing
}

TEST(SessionSteps, AppearanceRedrawsInTheDarkGreys) {
    Session s = afterSteps(R"({"screenshot": "light.png"}, {"appearance": "dark"},
                              {"screenshot": "dark.png"}, {"appearance": "light"},
                              {"screenshot": "light-again.png"})");
    ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
    // A checkerboard square of the blank sprite.
    EXPECT_EQ(shownAt(s.folder / "light.png", 100, 200), "D1D1D6FF");
    EXPECT_EQ(shownAt(s.folder / "dark.png", 100, 200), "3A3A3CFF");
    EXPECT_EQ(shownAt(s.folder / "light-again.png", 100, 200), "D1D1D6FF");
}

TEST(SessionSteps, AScreenshotThatCannotBeWrittenStopsTheRun) {
    Session s(R"({"steps": [{"wait": 0.5}, {"screenshot": "no-such-folder/shot.png"},
                            {"sprite": "sprite.png"}]})");
    EXPECT_EQ(s.result.exitCode, 1);
    EXPECT_EQ(std::count(s.result.err.begin(), s.result.err.end(), '\n'), 1) << s.result.err;
    EXPECT_NE(s.result.err.find("no-such-folder/shot.png"), std::string::npos) << s.result.err;
    EXPECT_FALSE(std::filesystem::exists(s.folder / "sprite.png")); // later steps did not run
}

// Every script in examples/ keeps running as recorded and writes the pictures it names.
TEST(SessionSteps, EveryExampleScriptRuns) {
    const std::filesystem::path examples = DOTLOOM_SOURCE_DIR "/examples";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(examples)) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++count;
        std::ifstream in(entry.path());
        const std::string script((std::istreambuf_iterator<char>(in)), {});
        Session s(script);
        ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
        EXPECT_EQ(s.result.err, "");
        const nlohmann::json parsed = nlohmann::json::parse(script);
        for (const auto& step : parsed["steps"])
            for (const char* kind : {"screenshot", "sprite"})
                if (step.contains(kind)) {
                    const std::string file = step[kind];
                    EXPECT_TRUE(platform::decodePng(readBytes(s.folder / file)).image) << file;
                }
        // The Studio's animations: every frame readable.
        for (const auto& step : parsed["steps"])
            for (const char* kind : {"export", "timelapse"})
                if (step.contains(kind)) {
                    const std::string file = step[kind]["file"];
                    const auto bytes = readBytes(s.folder / file);
                    const bool gif = file.ends_with(".gif");
                    const auto read =
                        gif ? platform::decodeGif(bytes) : platform::decodeApng(bytes);
                    EXPECT_TRUE(read.animation) << file << ": " << read.error;
                }
    }
    EXPECT_GT(count, 0);
}

} // namespace
} // namespace dotloom::cli::test
