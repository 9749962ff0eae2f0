#include "hosts/cli/tests/SessionRun.h"
#include "platform/graphics/Png.h"

#include <gtest/gtest.h>

namespace dotloom::cli::test {
namespace {

const char* drawAndSend = R"({"conversation": %s, "insertionError": %s, "steps": [
    {"wait": 0.3}, {"tap": "palette:5"},
    {"stroke": {"pixels": [[2, 2], [6, 2]], "samplesPerSegment": 4}},
    {"tap": "insert"}, {"wait": 0.3}]})";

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
    EXPECT_EQ(s.report["stickers"][0]["file"], (s.folder.path() / "TempSticker.png").string());
    EXPECT_EQ(s.report["stickers"][0]["size"], nlohmann::json({{"width", 160}, {"height", 160}}));
    EXPECT_EQ(s.report["tool"], "pencil");
    EXPECT_EQ(s.report["presentationRequests"], nlohmann::json::array({"compact"}));
    EXPECT_EQ(s.report["toolColor"], "FF3329FF");

    auto png = platform::decodePng(readBytes(s.folder / "TempSticker.png"));
    ASSERT_TRUE(png.image);
    EXPECT_EQ(png.image->width(), 160);
    EXPECT_EQ(png.image->height(), 160);
    const uint8_t* red = png.image->pixel(25, 25); // pixel (2, 2) drawn in the picked red
    EXPECT_EQ(std::vector<int>(red, red + 4), (std::vector<int>{0x29, 0x33, 0xFF, 255}));
    EXPECT_EQ(png.image->pixel(75, 25)[3], 0); // beyond the stroke: clear
}

TEST(RunCommand, WithoutAConversationTheFileIsWrittenAndNothingElseHappens) {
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
    EXPECT_EQ(s.result.out,
              "Error Domain=MessagesErrorDomain Code=1 \"The conversation is closed\"\n");
    EXPECT_TRUE(s.report["stickers"].empty());
    EXPECT_TRUE(s.report["presentationRequests"].empty());
}

TEST(RunCommand, ExpandingLaysTheControlsUnderTheCanvasAfterTheRefresh) {
    Session s(R"({"steps": [{"wait": 0.3}, {"presentation": "expanded"}, {"wait": 0.3},
                            {"screenshot": "expanded.png"}]})");
    ASSERT_EQ(s.result.exitCode, 0) << s.result.err;
    EXPECT_EQ(s.report["presentation"], "expanded");
    EXPECT_EQ(s.report["layoutAxis"], "vertical");
    auto shot = platform::decodePng(readBytes(s.folder / "expanded.png"));
    ASSERT_TRUE(shot.image);
    EXPECT_EQ(shot.image->width(), 780); // 390 points at scale 2
    EXPECT_EQ(shot.image->height(), 1400);
}

TEST(RunCommand, ABadScriptIsRejectedBeforeAnythingRuns) {
    struct Case {
        std::string script, message;
    };
    for (const Case& c : {Case{"{", "not valid JSON"},
                          Case{R"({"steps": [{"screenshot": "a.png"}, {"tap": "palette:99"}]})",
                               "no palette cell 99"}}) {
        Session s(c.script);
        EXPECT_EQ(s.result.exitCode, 2);
        EXPECT_NE(s.result.err.find(c.message), std::string::npos) << s.result.err;
        EXPECT_EQ(std::count(s.result.err.begin(), s.result.err.end(), '\n'), 1);
        EXPECT_FALSE(std::filesystem::exists(s.folder / "a.png"));
    }
}

} // namespace
} // namespace dotloom::cli::test
