/*
 * Runs `dotloom anim` and `anim split` end to end on small PNG frames in temporary folders. Frames
 * are packed into APNG or GIF, split back, and compared pixel by pixel along with the durations
 * printed for each frame. Further tests check hard-edged scaling and one-line refusals with the
 * expected exit code that leave no output behind. The last test checks the GIF colour limit
 * against an APNG of the same frame.
 */
#include "Expectations.h"
#include "platform/animation/Apng.h"
#include "platform/gif/Gif.h"

#include <filesystem>

using namespace dotloom::cli::test;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Each frame is 3 rows of 2 cells, so the pictures are 2x3.
const Rows frameA = {{"FF0000FF", "."}, {".", "00FF00FF"}, {"0000FFFF", "."}};
const Rows frameB = {{".", "FF0000FF"}, {"00FF00FF", "."}, {".", "FFFFFFFF"}};
const Rows frameC = {{".", "."}, {".", "."}, {"000000FF", "000000FF"}};

// Three 2x3 frames in a fresh folder.
std::vector<std::string> writeFrames(const TemporaryFolder& folder) {
    std::vector<std::string> paths;
    int n = 0;
    // Written in order as in-1.png, in-2.png and in-3.png, matching frameA, frameB and frameC.
    for (const Rows& rows : {frameA, frameB, frameC}) {
        paths.push_back(folder / ("in-" + std::to_string(++n) + ".png"));
        writePicture(paths.back(), rows);
    }
    return paths;
}

// Concatenates two argument lists, building `anim`, the frames, -o and the options.
std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// Packing then splitting gives back every frame, pixel for pixel, with its duration.
TEST(AnimCommand, PacksAndSplitsBackFrameByFrame) {
    struct Row {
        std::string output;
        std::vector<std::string> options;
        std::string durations;
    };
    // GIF delays are whole hundredths of a second, so 125 ms reads back as 130 and 33 as 30. --fps
    // 12 gives 1000/12 ≈ 83 ms and --fps 5 gives 200 ms. "OUT.GIF" checks that an uppercase
    // extension is accepted.
    const Row rows[] = {
        {"out.png", {}, "125 125 125"},
        {"out.gif", {}, "130 130 130"},
        {"out.png", {"--durations", "100,2000,33"}, "100 2000 33"},
        {"out.gif", {"--durations", "100,2000,30"}, "100 2000 30"},
        {"out.png", {"--fps", "12", "--scale", "1"}, "83 83 83"},
        {"OUT.GIF", {"--fps", "5"}, "200 200 200"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.output + " " + testing::PrintToString(row.options));
        TemporaryFolder folder;
        const auto frames = writeFrames(folder);
        expectSuccess(runDotloom(
            with(with({"anim"}, frames), with({"-o", folder / row.output}, row.options))));
        const CommandResult split =
            runDotloom({"anim", "split", folder / row.output, "--outdir", folder / "out"});
        expectSuccess(split);
        const auto printed = lines(split.out);
        ASSERT_EQ(printed.size(), 3u);
        std::string durations;
        for (size_t i = 0; i < 3; ++i) {
            // Split names frames frame-0001.png onward; the single-digit suffix suffices for 3
            // frames.
            const std::string path = folder / ("out/frame-000" + std::to_string(i + 1) + ".png");
            EXPECT_EQ(printed[i].substr(0, path.size()), path);
            // Each printed line is the path, one separator character, then the duration.
            durations += (i ? " " : "") + printed[i].substr(path.size() + 1);
            EXPECT_EQ(readPicture(path), readPicture(frames[i])) << i;
        }
        EXPECT_EQ(durations, row.durations);
    }
}

TEST(AnimCommand, ScalesWithHardEdges) {
    TemporaryFolder folder;
    const auto frames = writeFrames(folder);
    // Scale 3 on a 2x3 frame gives 6x9.
    expectSuccess(runDotloom({"anim", frames[0], "-o", folder / "big.png", "--scale", "3"}));
    expectSuccess(runDotloom({"anim", "split", folder / "big.png", "--outdir", folder / "f"}));
    const Rows big = readPicture(folder / "f/frame-0001.png");
    ASSERT_EQ(big.size(), 9u);
    ASSERT_EQ(big[0].size(), 6u);
    for (size_t y = 0; y < 9; ++y)
        for (size_t x = 0; x < 6; ++x)
            EXPECT_EQ(big[y][x], frameA[y / 3][x / 3]) << x << "," << y;
}

TEST(AnimCommand, ErrorsAreOneLineAndLeaveNoFile) {
    TemporaryFolder folder;
    const auto frames = writeFrames(folder);
    writePicture(folder / "wide.png", {{"FF0000FF", ".", "."}});
    writeBytes(folder / "junk.png", {'n', 'o', 'p', 'e'});
    const std::string out = folder / "out.png";
    struct Row {
        std::vector<std::string> args;
        int exitCode;
        std::string mentions;
    };
    // Exit code 2 marks usage errors and 1 marks file errors. The --fps floor is shown as 0.0153,
    // so 0.0152 fails, and 65536 exceeds the 0 to 65535 duration range.
    const Row rows[] = {
        {{"anim", "-o", out}, 2, "frames"},
        {{"anim", frames[0]}, 2, "--output"},
        {{"anim", frames[0], "-o", folder / "out.bmp"}, 2, ".png or .gif"},
        {{"anim", frames[0], "-o", out, "--scale", "21"}, 2, "--scale: 21"},
        {{"anim", frames[0], "-o", out, "--scale", "0"}, 2, "--scale: 0"},
        {{"anim", frames[0], "-o", out, "--fps", "0"}, 2, "--fps"},
        {{"anim", frames[0], "-o", out, "--fps", "5000"}, 2, "--fps"},
        {{"anim", frames[0], frames[1], "-o", out, "--durations", "100"}, 2, "1 durations for 2"},
        {{"anim", frames[0], "-o", out, "--durations", "10x"}, 2, "'10x'"},
        {{"anim", frames[0], "-o", out, "--durations", "65536"},
         2,
         "'65536' is not a duration in ms (0 to 65535)"},
        {{"anim", frames[0], "-o", out, "--fps", ""}, 2, "--fps: empty value"},
        {{"anim", frames[0], "-o", out, "--fps", "0.0152"}, 2, "(0.0153 to 1000"},
        {{"anim", frames[0], "-o", out, "--scale", ""}, 2, "--scale: empty value"},
        {{"anim", frames[0], "-o", out, "--fps", "2", "--durations", "9"}, 2, "excludes"},
        {{"anim", "split", out}, 2, "--outdir"},
        {{"anim", "split", frames[0], "--outdir", folder / "d", "-o", out}, 2, "not expected"},
        {{"anim", frames[0], folder / "wide.png", "-o", out}, 1, "is 3x1, but"},
        {{"anim", frames[0], folder / "missing.png", "-o", out}, 1, "missing.png"},
        {{"anim", frames[0], folder / "junk.png", "-o", out}, 1, "junk.png"},
        {{"anim", "split", folder / "junk.png", "--outdir", folder / "d"},
         1,
         "not a PNG, GIF or .aseprite"},
        {{"anim", "split", folder / "missing.gif", "--outdir", folder / "d"}, 1, "missing.gif"},
        {{"anim", "split", frames[0], "--outdir", frames[1]}, 1, "cannot make the folder"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.args));
        expectFailure(runDotloom(row.args), row.exitCode, row.mentions);
        // No row may leave out.png or folder d behind, including the split whose --outdir is an
        // existing file.
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_FALSE(std::filesystem::exists(folder / "d"));
    }
}

// A GIF frame holds 255 colours at most; the refusal names the output and leaves
// nothing behind, where the APNG of the same frames is written.
TEST(AnimCommand, RefusesAGifOfTooManyColours) {
    TemporaryFolder folder;
    std::vector<std::string> row;
    // 256 distinct reds from 00 to FF in a single row, one more than a GIF frame allows.
    for (int i = 0; i < 256; ++i) {
        char word[9];
        std::snprintf(word, sizeof word, "%02X0000FF", i);
        row.push_back(word);
    }
    writePicture(folder / "many.png", {row});
    expectFailure(runDotloom({"anim", folder / "many.png", "-o", folder / "out.gif"}), 1,
                  "out.gif: frame 1 has more than 255 colours");
    EXPECT_FALSE(std::filesystem::exists(folder / "out.gif"));
    // The same 256-colour frame is accepted as an APNG.
    expectSuccess(runDotloom({"anim", folder / "many.png", "-o", folder / "out.png"}));
}
