/*
 * Runs the dotloom binary end to end to check how sprite commands read and write through standard
 * streams, handle batches with --outdir and --jobs, refuse conflicting arguments, and print
 * version and help. Each test makes a TemporaryFolder and writes input pictures as grids of RGBA
 * hex words. It then runs commands through runDotloom, sometimes with a setup callback that
 * rewires standard input, and compares exit codes, error text and the decoded output pictures.
 */
#include "Expectations.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <unistd.h>

using namespace dotloom::cli::test;

namespace {

using Picture = std::vector<std::vector<std::string>>;
namespace fs = std::filesystem;

// RGBA hex words as the picture helpers take them; _ is the empty pixel that a new sprite comes
// back as.
const std::string R = "FF0000FF", G = "00FF00FF", B = "0000FFFF", _ = ".";

// Runs dotloom with standard input read from `inputFile`.
CommandResult runWithInput(const std::vector<std::string>& args, const std::string& inputFile) {
    // The setup callback opens the file and duplicates it onto descriptor 0, so a '-' input
    // argument reads this file's bytes.
    return runDotloom(args, [inputFile] {
        const int fd = ::open(inputFile.c_str(), O_RDONLY);
        ::dup2(fd, 0);
    });
}

// A picture in the PNG bytes of a command's standard output.
Picture pictureOf(const std::string& pngBytes, const TemporaryFolder& folder) {
    // The captured standard output is written to a fixed name and decoded with the same reader as
    // file outputs, so each call overwrites captured.png.
    writeBytes(folder / "captured.png", {pngBytes.begin(), pngBytes.end()});
    return readPicture(folder / "captured.png");
}

// Holds bare file names in a sorted set, so comparisons ignore directory order; a folder that
// cannot be listed makes directory_iterator throw.
std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace

TEST(Pipeline, StandardStreamsCarryPngsInAndOut) {
    TemporaryFolder f;
    // Red top-left and green bottom-right, so any flip or rotation shows in the result.
    writePicture(f / "a.png", {{R, _}, {_, G}});

    // export - -o - gives the bytes that export to a file gives.
    expectSuccess(
        runDotloom({"sprite", "export", f / "a.png", "-o", f / "file.png", "--scale", "2"}));
    // The same export with '-' for both input and output; its standard output must equal the
    // file's bytes exactly, not just decode to the same pixels.
    const CommandResult streamed =
        runWithInput({"sprite", "export", "-", "-o", "-", "--scale", "2"}, f / "a.png");
    EXPECT_EQ(streamed.exitCode, 0) << streamed.err;
    const std::vector<uint8_t> fileBytes = readBytes(f / "file.png");
    EXPECT_EQ(streamed.out, std::string(fileBytes.begin(), fileBytes.end()));

    // A real pipe between two commands.
    const std::string chain = std::string("'") + DOTLOOM_BINARY + "' sprite flip '" + f / "a.png" +
                              "' -o - | '" + DOTLOOM_BINARY + "' sprite rotate - -o '" +
                              f / "chained.png" + "' --direction right";
    // std::system goes through the shell, hence the single quotes around paths. flip mirrors
    // {{R,_},{_,G}} left to right into {{_,R},{G,_}}, and turning that right gives {{G,_},{_,R}}.
    ASSERT_EQ(std::system(chain.c_str()), 0);
    EXPECT_EQ(readPicture(f / "chained.png"), (Picture{{G, _}, {_, R}}));

    // A 2-wide, 1-high blank sprite written to standard output.
    const CommandResult blank = runDotloom({"sprite", "new", "2", "1", "-o", "-"});
    EXPECT_EQ(blank.exitCode, 0) << blank.err;
    EXPECT_EQ(pictureOf(blank.out, f), (Picture{{_, _}}));

    // Three bytes that are not a PNG: the read failure exits 1, names standard input as the source
    // and must leave no output file behind.
    writeBytes(f / "junk", {'n', 'o', 't'});
    expectFailure(runWithInput({"sprite", "trim", "-", "-o", f / "out.png"}, f / "junk"), 1,
                  "standard input");
    EXPECT_FALSE(fs::exists(f / "out.png"));
}

TEST(Pipeline, BatchesWriteEachFileAndReportEachFailure) {
    TemporaryFolder f;
    fs::create_directories(f / "in");
    writePicture(f / "in/one.png", {{R, G}});
    writeBytes(f / "in/broken.png", {'n', 'o', 't', ' ', 'p', 'n', 'g'});
    writePicture(f / "in/two.png", {{B}, {_}});

    // Three levels that do not exist yet; the batch has to create them.
    const std::string outdir = f / "new/nested/out";
    // Two bad inputs (not a PNG, and absent) among four, with two jobs: the failures must not stop
    // the good files.
    const CommandResult r =
        runDotloom({"sprite", "flip", f / "in/one.png", f / "in/broken.png", f / "in/missing.png",
                    f / "in/two.png", "--outdir", outdir, "--jobs", "2"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    // One line per failure, in input order (broken before missing) even with two jobs running.
    const std::vector<std::string> errors = lines(r.err);
    ASSERT_EQ(errors.size(), 2u) << r.err;
    EXPECT_NE(errors[0].find("broken.png"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("missing.png"), std::string::npos) << errors[1];
    // Only the good inputs appear, under their own names; flipping the one-row {{R,G}} gives
    // {{G,R}}, and a one-column picture is unchanged.
    EXPECT_EQ(filesIn(outdir), (std::set<std::string>{"one.png", "two.png"}));
    EXPECT_EQ(readPicture(outdir + "/one.png"), (Picture{{G, R}}));
    EXPECT_EQ(readPicture(outdir + "/two.png"), (Picture{{B}, {_}}));
}

TEST(Pipeline, MisusedInputsAndOutputsAreRefusedBeforeAnythingIsWritten) {
    TemporaryFolder f;
    fs::create_directories(f / "a");
    fs::create_directories(f / "b");
    writePicture(f / "a/x.png", {{R}});
    writePicture(f / "b/x.png", {{G}});
    writePicture(f / "y.png", {{B}});
    const std::string out = f / "out";
    // Cases: two inputs sharing the name x.png into one folder, several inputs with -o, '-' inside
    // a batch, no output option, both -o and --outdir, and zero jobs. Each must exit 2 with the
    // given text.
    const struct {
        std::vector<std::string> args;
        std::string mentions;
    } cases[] = {
        {{f / "a/x.png", f / "b/x.png", "--outdir", out}, "x.png"},
        {{f / "a/x.png", f / "y.png", "-o", out + ".png"}, "--outdir"},
        {{f / "y.png", "-", "--outdir", out}, "standard input"},
        {{f / "y.png"}, "-o"},
        {{f / "y.png", "-o", out + ".png", "--outdir", out}, "--outdir"},
        {{f / "y.png", "--outdir", out, "--jobs", "0"}, "--jobs"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"sprite", "posterize"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Labels any failure in this iteration with the expected text so the failing case can be
        // told apart.
        SCOPED_TRACE(c.mentions);
        expectFailure(runDotloom(args), 2, c.mentions);
        // Neither output may exist, which shows arguments are checked before anything is written.
        EXPECT_FALSE(fs::exists(out));
        EXPECT_FALSE(fs::exists(out + ".png"));
    }
}

TEST(Pipeline, OutputsDoNotDependOnTheNumberOfJobs) {
    TemporaryFolder f;
    std::vector<std::string> inputs;
    // Twelve pictures, 3 rows high and i % 4 + 1 wide, with red or green in column 0 of one row
    // and blue at the end of the next; e.g. i = 5 gives width 2, R at row 2 column 0 and B at row
    // 0 column 1.
    for (int i = 0; i < 12; ++i) {
        Picture picture(3, std::vector<std::string>(i % 4 + 1, _));
        picture[i % 3][0] = i % 2 ? R : G;
        picture[(i + 1) % 3].back() = B;
        inputs.push_back(f / ("s" + std::to_string(i) + ".png"));
        writePicture(inputs.back(), picture);
    }
    // Each batch goes into a folder named by its job count, f/1 or f/2.
    const auto exportTo = [&](const std::string& jobs) {
        std::vector<std::string> args{"sprite", "outline", "--outdir", f / jobs, "--jobs", jobs};
        args.insert(args.end(), inputs.begin(), inputs.end());
        expectSuccess(runDotloom(args));
    };
    exportTo("1");
    exportTo("2");
    for (const std::string& input : inputs) {
        const std::string name = fs::path(input).filename().string();
        const auto one = readBytes(f / ("1/" + name));
        // The empty check keeps two missing or empty reads from passing the equality below.
        EXPECT_FALSE(one.empty()) << name;
        EXPECT_EQ(one, readBytes(f / ("2/" + name))) << name;
    }
    // And a batch of one file gives what -o gives.
    expectSuccess(runDotloom({"sprite", "outline", inputs[5], "-o", f / "single.png"}));
    // The single-file -o output must match the two-job batch's s5.png byte for byte.
    EXPECT_EQ(readBytes(f / "single.png"), readBytes(f / "2/s5.png"));
}

TEST(Pipeline, VersionAndHelpShowTheNewForms) {
    const CommandResult version = runDotloom({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The version line is the program name, a space, DOTLOOM_VERSION and a newline.
    EXPECT_EQ(version.out, std::string("dotloom ") + DOTLOOM_VERSION + "\n");

    const struct {
        std::vector<std::string> args;
        std::vector<std::string> shows;
    } pages[] = {
        {{"help"}, {"sheet", "--outdir", "-o - |", "sheet split", "--version"}},
        {{"--help"}, {"sheet split", "--outdir"}},
        {{"sprite", "--help"}, {"--outdir", "- -o sticker.png"}},
        {{"sprite", "export", "--help"}, {"--jobs", "--quiet", "--outdir out", "- -o -"}},
        {{"help", "sprite", "paint"}, {"--outdir", "--at 3,4"}},
        {{"help", "sheet"}, {"--columns", "--json walk.json", "split"}},
        {{"sheet", "split", "--help"}, {"--keep-empty", "--cell 16x16"}},
    };
    // Each page must exit 0 and contain every listed text on standard output; the last argument
    // labels failures.
    for (const auto& page : pages) {
        const CommandResult r = runDotloom(page.args);
        EXPECT_EQ(r.exitCode, 0) << page.args.back();
        for (const std::string& text : page.shows)
            EXPECT_NE(r.out.find(text), std::string::npos) << page.args.back() << ": " << text;
    }
    // An unknown command under help is a usage error, exit 2, naming the bad word.
    expectFailure(runDotloom({"help", "sprite", "nope"}), 2, "nope");
}
