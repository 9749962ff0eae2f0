/*
 * Checks each `sprite` editing command end to end: a picture is written as a PNG, the command runs
 * on it through the CLI, and the PNG it writes is read back and compared pixel by pixel. Pictures
 * are rows of RRGGBBAA hex words, with "." for a clear pixel. One SpriteRun serves a whole test,
 * so its cases reuse one folder, each overwriting in.png and out.png.
 */
#include "Expectations.h"

#include <set>

using namespace dotloom::cli::test;

namespace {

using Picture = std::vector<std::vector<std::string>>;

const std::string R = "FF0000FF", G = "00FF00FF", B = "0000FFFF", K = "000000FF", _ = ".";

// Writes `before` to a file, runs `sprite ARGS IN -o OUT ...` and returns OUT's picture.
class SpriteRun {
  public:
    // Options go after `-o OUT`, so a case passes only the command's own flags; a failed run or
    // any text on standard output fails the test.
    Picture edit(const Picture& before, const std::string& command,
                 const std::vector<std::string>& options) {
        writePicture(folder_ / "in.png", before);
        std::vector<std::string> args{"sprite", command, folder_ / "in.png", "-o",
                                      folder_ / "out.png"};
        args.insert(args.end(), options.begin(), options.end());
        const CommandResult r = runDotloom(args);
        expectSuccess(r);
        EXPECT_EQ(r.out, "");
        return readPicture(folder_ / "out.png");
    }

  private:
    TemporaryFolder folder_;
};

} // namespace

TEST(SpriteCommands, PaintDabsWithSymmetryCheckersAndClear) {
    const Picture blank(3, std::vector<std::string>(4, _));
    SpriteRun run;
    // The dab grows right and down from --at: size 2 at 1,0 covers columns 1 and 2 of rows 0 and
    // 1.
    EXPECT_EQ(run.edit(blank, "paint", {"--at", "1,0", "--color", "F00", "--size", "2"}),
              (Picture{{_, R, R, _}, {_, R, R, _}, {_, _, _, _}}));
    // At -1,-1 the same 2×2 dab spans -1..0 on both axes, so only pixel 0,0 lands on the sprite
    // and the rest is dropped.
    EXPECT_EQ(run.edit(blank, "paint", {"--at=-1,-1", "--color", "#00F", "--size=2"}),
              (Picture{{B, _, _, _}, {_, _, _, _}, {_, _, _, _}}));
    EXPECT_EQ(
        run.edit(blank, "paint",
                 {"--at", "0,0", "--color", "F00", "--vertical-symmetry", "--horizontal-symmetry"}),
        (Picture{{R, _, _, R}, {_, _, _, _}, {R, _, _, R}}));
    // A 4×4 dab, cut to the sprite's 3 rows, paints only where x + y is odd.
    EXPECT_EQ(
        run.edit(blank, "paint", {"--at", "0,0", "--color", "000", "--size", "4", "--checkered"}),
        (Picture{{_, K, _, K}, {K, _, K, _}, {_, K, _, K}}));
    EXPECT_EQ(run.edit({{R, G, B}}, "paint", {"--at", "1,0", "--color", "clear"}),
              (Picture{{R, _, B}}));
    // A translucent colour replaces the pixel rather than blending with it.
    EXPECT_EQ(run.edit({{R}}, "paint", {"--at", "0,0", "--color", "00FF0080"}),
              (Picture{{"00FF0080"}}));
}

TEST(SpriteCommands, FillReplacesOnlyTheConnectedRegion) {
    SpriteRun run;
    // Only clear pixels joined to 0,0 by an edge turn green, which are 1,0 and 0,1; the clear 2,1
    // touches 1,0 only at a corner and stays clear.
    EXPECT_EQ(run.edit({{_, _, R, _}, {_, R, _, _}, {R, _, _, G}}, "fill",
                       {"--at", "0,0", "--color", "0F0"}),
              (Picture{{G, G, R, _}, {G, R, _, _}, {R, _, _, G}}));
    // Off the sprite nothing changes.
    EXPECT_EQ(run.edit({{R, _}}, "fill", {"--at=-1,0", "--color", "0F0"}), (Picture{{R, _}}));
}

TEST(SpriteCommands, ShadeFollowsThePalette) {
    SpriteRun run;
    const Picture row{{K, "B22419FF", _}};
    EXPECT_EQ(run.edit(row, "shade", {"--highlight", "--at", "0,0", "--size", "3"}),
              (Picture{{"545454FF", "FF3323FF", _}})); // opacity 0 stays clear
    EXPECT_EQ(run.edit(row, "shade", {"--shadow", "--at", "1,0"}), (Picture{{K, "5D120DFF", _}}));
    EXPECT_EQ(run.edit(row, "shade", {"--highlight", "--at", "0,0", "--palette", "rrggbb"}),
              (Picture{{"555555FF", "B22419FF", _}}));
}

TEST(SpriteCommands, MoveWrapsAround) {
    SpriteRun run;
    const Picture picture{{R, G, B}, {_, _, K}};
    // Moving by 1,0 wraps B to the front of its row; for -1,1 below, R G B first moves left to G B
    // R, then each row moves down one and the bottom row wraps to the top.
    EXPECT_EQ(run.edit(picture, "move", {"--by", "1,0"}), (Picture{{B, R, G}, {K, _, _}}));
    EXPECT_EQ(run.edit(picture, "move", {"--by=-1,1"}), (Picture{{_, K, _}, {G, B, R}}));
}

TEST(SpriteCommands, FlipAndRotate) {
    SpriteRun run;
    const Picture picture{{R, G, _}, {_, _, _}, {_, _, B}};
    EXPECT_EQ(run.edit(picture, "flip", {}), (Picture{{_, G, R}, {_, _, _}, {B, _, _}}));
    EXPECT_EQ(run.edit(picture, "flip", {"--vertical"}),
              (Picture{{_, _, B}, {_, _, _}, {R, G, _}}));
    // Right turns clockwise: the top-left R ends top-right and the bottom-right B ends
    // bottom-left.
    EXPECT_EQ(run.edit(picture, "rotate", {"--direction", "right"}),
              (Picture{{_, _, R}, {_, _, G}, {B, _, _}}));
    EXPECT_EQ(run.edit(picture, "rotate", {"--direction=left"}),
              (Picture{{_, _, B}, {G, _, _}, {R, _, _}}));
}

TEST(SpriteCommands, OutlineInAColourOrTheNeighboursShadow) {
    SpriteRun run;
    const Picture dot{{_, _, _}, {_, "FF3329FF", _}, {_, _, _}};
    const std::string S = "AA221BFF"; // dl16 shadow of FF3329
    // Only the dot's four edge neighbours are outlined; the corners stay clear.
    EXPECT_EQ(run.edit(dot, "outline", {}), (Picture{{_, S, _}, {S, "FF3329FF", S}, {_, S, _}}));
    EXPECT_EQ(run.edit(dot, "outline", {"--color", "000"}),
              (Picture{{_, K, _}, {K, "FF3329FF", K}, {_, K, _}}));
}

TEST(SpriteCommands, PosterizeKeepsFourLevelsAndOpacity) {
    SpriteRun run;
    Picture ramp(1);
    // Gives 52 pixels, red from 0 to 255 in steps of 5, green falling as red rises, opacity C8 in
    // each.
    for (int v = 0; v < 256; v += 5) {
        char word[9];
        std::snprintf(word, sizeof word, "%02X%02X%02X%02X", v, 255 - v, v / 2, 200);
        ramp[0].push_back(word);
    }
    const Picture out = run.edit(ramp, "posterize", {});
    ASSERT_EQ(out.size(), 1u);
    std::set<std::string> reds;
    for (const std::string& word : out[0]) {
        reds.insert(word.substr(0, 2));
        EXPECT_EQ(word.substr(6), "C8");
    }
    // At most four distinct reds yet more than one, so the ramp is neither kept whole nor
    // flattened to a single value.
    EXPECT_LE(reds.size(), 4u);
    EXPECT_GE(reds.size(), 2u);
}

TEST(SpriteCommands, TrimCropsToVisiblePixels) {
    SpriteRun run;
    EXPECT_EQ(run.edit({{_, _, _, _}, {_, R, _, _}, {_, _, G, _}}, "trim", {}),
              (Picture{{R, _}, {_, G}}));
    EXPECT_EQ(run.edit({{_, _}, {_, _}}, "trim", {}), (Picture{{_, _}, {_, _}}));
}

TEST(SpriteCommands, ExportEnlargesWithHardEdges) {
    SpriteRun run;
    EXPECT_EQ(run.edit({{R, _}}, "export", {"--scale", "2"}),
              (Picture{{R, R, _, _}, {R, R, _, _}}));
    EXPECT_EQ(run.edit({{R, _}}, "export", {"--scale=1", "--background", "FFF"}),
              (Picture{{R, "FFFFFFFF"}}));
    // With no --scale the enlargement is tenfold, so the 2×1 sprite becomes 20×10; columns 9 and
    // 10 of the last row sit on either side of the edge between the two blocks.
    const Picture tenfold = run.edit({{R, _}}, "export", {});
    ASSERT_EQ(tenfold.size(), 10u);
    EXPECT_EQ(tenfold[9].size(), 20u);
    EXPECT_EQ(tenfold[9][9], R);
    EXPECT_EQ(tenfold[9][10], _);
}

TEST(SpriteCommands, OutputMayReplaceTheInput) {
    TemporaryFolder folder;
    const std::string file = folder / "sprite.png";
    writePicture(file, {{R, G, B}});
    expectSuccess(runDotloom({"sprite", "flip", file, "-o", file}));
    EXPECT_EQ(readPicture(file), (Picture{{B, G, R}}));
}
