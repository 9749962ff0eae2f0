/*
 * Drives `dotloom sheet` and `dotloom sheet split` on tiny hand-made sprites. It checks the packed
 * picture pixel by pixel, and the JSON map of where each sprite landed. It also checks that
 * splitting a packed sheet gives back the sprites it was made from. Pictures are written and read
 * as rows of RRGGBBAA words through writePicture and readPicture, so an expected sheet can be
 * spelled out cell by cell. The last test runs each bad input or argument and checks the exit
 * code, and that neither the picture nor the map was left behind.
 */
#include "Expectations.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>

using namespace dotloom::cli::test;

namespace {

using Picture = std::vector<std::vector<std::string>>;
namespace fs = std::filesystem;

// RRGGBBAA words for the pictures below; "." is a clear pixel, which lets the expected sheets show
// padding and unused cell space.
const std::string R = "FF0000FF", G = "00FF00FF", B = "0000FFFF", K = "000000FF", _ = ".";

// Parses the whole file; a malformed map throws, which fails the test instead of comparing against
// an empty value.
nlohmann::json readJson(const std::string& path) {
    const auto bytes = readBytes(path);
    return nlohmann::json::parse(bytes.begin(), bytes.end());
}

} // namespace

TEST(Sheet, PacksInOrderWithPaddingScaleAndAMap) {
    TemporaryFolder f;
    writePicture(f / "r.png", {{R}});
    writePicture(f / "wide.png", {{G, B}});
    writePicture(f / "k.png", {{K}, {K}});
    // Three sprites of 1x1, 2x1 and 1x2 in two columns, so the third wraps to a second row.
    expectSuccess(
        runDotloom({"sheet", f / "r.png", f / "wide.png", f / "k.png", "-o", f / "sheet.png",
                    "--columns", "2", "--padding", "1", "--json", f / "map.json"}));
    // Cells are 2x2 (the largest sprite), one clear pixel between them.
    EXPECT_EQ(
        readPicture(f / "sheet.png"),
        (Picture{
            {R, _, _, G, B}, {_, _, _, _, _}, {_, _, _, _, _}, {K, _, _, _, _}, {K, _, _, _, _}}));
    const nlohmann::json map = readJson(f / "map.json");
    ASSERT_EQ(map["frames"].size(), 3u);
    const auto frame = [&](size_t i) { return map["frames"][i]; };
    EXPECT_EQ(frame(0)["filename"], "r.png");
    EXPECT_EQ(frame(1)["filename"], "wide.png");
    // Origins follow from the 2x2 cell plus one pixel of padding: column 1 starts at x = 2 + 1 = 3
    // and row 1 at y = 3, and the sheet is 2·2 + 1 = 5 each way.
    EXPECT_EQ(frame(1)["frame"], (nlohmann::json{{"x", 3}, {"y", 0}, {"w", 2}, {"h", 1}}));
    EXPECT_EQ(frame(2)["frame"], (nlohmann::json{{"x", 0}, {"y", 3}, {"w", 1}, {"h", 2}}));
    // sourceSize is the sprite's own size, not the 2x2 cell it sits in.
    EXPECT_EQ(frame(2)["sourceSize"], (nlohmann::json{{"w", 1}, {"h", 2}}));
    EXPECT_EQ(map["meta"]["size"], (nlohmann::json{{"w", 5}, {"h", 5}}));
    EXPECT_EQ(map["meta"]["image"], "sheet.png");
    // The scale is recorded as a string, not a number.
    EXPECT_EQ(map["meta"]["scale"], "1");

    // Scaled, to standard output, in one row by default for two sprites.
    const CommandResult scaled = runDotloom({"sheet", f / "r.png", f / "wide.png", "-o", "-",
                                             "--scale", "2", "--json", f / "scaled.json"});
    EXPECT_EQ(scaled.exitCode, 0) << scaled.err;
    // With "-o -" the PNG arrives on standard output; its bytes are written to a file only so
    // readPicture can decode them.
    writeBytes(f / "scaled.png", {scaled.out.begin(), scaled.out.end()});
    // At scale 2 the 1x1 and 2x1 sprites become 2x2 and 4x2, so each cell is 4x2: R is followed by
    // two clear columns and the second sprite starts at x = 4.
    EXPECT_EQ(readPicture(f / "scaled.png"),
              (Picture{{R, R, _, _, G, G, B, B}, {R, R, _, _, G, G, B, B}}));
    const nlohmann::json scaledMap = readJson(f / "scaled.json");
    EXPECT_EQ(scaledMap["frames"][1]["frame"],
              (nlohmann::json{{"x", 4}, {"y", 0}, {"w", 4}, {"h", 2}}));
    EXPECT_EQ(scaledMap["meta"]["scale"], "2");
}

TEST(Sheet, SplitsBackIntoTheOriginalSprites) {
    TemporaryFolder f;
    // Four 2x2 sprites, the third all clear, packed three to a row with 2 pixels of padding: a
    // 10x6 sheet of six cells, of which cells 4 and 5 hold no sprite.
    const std::vector<Picture> sprites{
        {{R, _}, {_, R}}, {{G, G}, {_, _}}, {{_, _}, {_, _}}, {{B, K}, {K, B}}};
    std::vector<std::string> args{"sheet"};
    for (size_t i = 0; i < sprites.size(); ++i) {
        args.push_back(f / ("s" + std::to_string(i) + ".png"));
        writePicture(args.back(), sprites[i]);
    }
    args.insert(args.end(), {"-o", f / "walk.png", "--columns", "3", "--padding", "2"});
    expectSuccess(runDotloom(args));

    // Cell and padding match the packing, so the sheet divides back into 3x2 cells numbered row by
    // row from 0.
    expectSuccess(runDotloom({"sheet", "split", f / "walk.png", "--cell", "2x2", "--padding", "2",
                              "--outdir", f / "cells"}));
    // The clear sprite and the unused last cell are skipped; the names keep
    // their places.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(f / "cells"))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"walk-0.png", "walk-1.png", "walk-3.png"}));
    for (int i : {0, 1, 3})
        EXPECT_EQ(readPicture(f / ("cells/walk-" + std::to_string(i) + ".png")), sprites[i]);

    // --keep-empty writes every cell, so the clear sprite and the unused cells come back as clear
    // 2x2 pictures.
    expectSuccess(runDotloom({"sheet", "split", f / "walk.png", "--cell", "2x2", "--padding", "2",
                              "--outdir", f / "all", "--keep-empty"}));
    EXPECT_EQ(readPicture(f / "all/walk-2.png"), sprites[2]);
    EXPECT_EQ(readPicture(f / "all/walk-5.png"), (Picture{{_, _}, {_, _}}));
}

TEST(Sheet, BadSheetsAndArgumentsWriteNothing) {
    TemporaryFolder f;
    writePicture(f / "a.png", {{R, G, B}, {R, G, B}});
    writeBytes(f / "bad.png", {'x'});
    fs::create_directories(f / "other");
    writePicture(f / "other/a.png", {{K}});
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string mentions;
    } cases[] = {
        {{"sheet", f / "a.png", f / "bad.png", f / "a.png", "-o", f / "out"}, 1, "bad.png"},
        {{"sheet", f / "a.png", f / "other/a.png", "-o", f / "out", "--json", f / "out.json"},
         2,
         "a.png"},
        {{"sheet", "-o", f / "out"}, 2, "sheet"},
        {{"sheet", f / "a.png", "-o", f / "out", "--scale", "9000"}, 2, "larger"},
        {{"sheet", "split", f / "a.png", "--cell", "2x2", "--outdir", f / "out"}, 2, "3x2"},
        {{"sheet", "split", f / "a.png", "--cell", "2by2", "--outdir", f / "out"}, 2, "--cell"},
        {{"sheet", "split", f / "a.png", "--cell", "0x2", "--outdir", f / "out"}, 2, "--cell"},
        {{"sheet", "split", f / "bad.png", "--cell", "1x1", "--outdir", f / "out"}, 1, "bad.png"},
    };
    // The trace shows the last argument, which is enough to tell the cases apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        // Exit 1 marks an unreadable file and exit 2 a usage error; in each case the message must
        // contain the file or option at fault.
        expectFailure(runDotloom(c.args), c.exitCode, c.mentions);
        // f / "out" serves as the sheet, the split folder and the map's neighbour in every case,
        // so these two checks cover all outputs.
        EXPECT_FALSE(fs::exists(f / "out"));
        EXPECT_FALSE(fs::exists(f / "out.json"));
    }
}
