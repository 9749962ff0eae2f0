/*
 * Exercises palette files (.gpl, .hex, .pal) wherever built-in palette names are accepted. One
 * test chains convert through each format and checks that palette show is unchanged. Others check
 * the exact GIMP text that from-image writes, and that a palette file drives shading as a
 * hand-made palette even when it holds a built-in's colours. The last checks that bad palettes and
 * targets fail with exit code 1 or 2 without touching existing outputs.
 */
#include "Expectations.h"

#include <filesystem>

using namespace dotloom::cli::test;

namespace {

std::string readText(const std::string& path) {
    const std::vector<uint8_t> bytes = readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

void writeText(const std::string& path, const std::string& text) {
    writeBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// palette show output serves as the comparable colour list for a built-in name or any palette
// file.
std::string shown(const std::string& palette) {
    const CommandResult r = runDotloom({"palette", "show", palette});
    expectSuccess(r);
    return r.out;
}

} // namespace

TEST(PaletteFileCommands, ConvertMovesAPaletteThroughEveryFormat) {
    TemporaryFolder folder;
    // Each file is converted from the one before it, so a loss in any format would show at every
    // later step. "C.PAL" checks that an upper-case extension is accepted.
    const std::vector<std::string> chain{"dl16", folder / "a.gpl", folder / "b.hex",
                                         folder / "C.PAL", folder / "d.gpl"};
    for (size_t i = 1; i < chain.size(); ++i) {
        SCOPED_TRACE(chain[i]);
        const CommandResult r = runDotloom({"palette", "convert", chain[i - 1], chain[i]});
        expectSuccess(r);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(shown(chain[i]), shown("dl16"));
    }
    // These are only the starts of each file. GIMP lines give decimal channels, a tab, then hex.
    // The .hex form is lower case with no alpha, and the JASC form uses CRLF line ends.
    const std::pair<std::string, std::string> starts[] = {
        {"a.gpl", "GIMP Palette\nName: DL 16\n#\n255 255 255\tFFFFFF\n170 170 170\tAAAAAA\n"},
        {"b.hex", "ffffff\naaaaaa\n"},
        {"C.PAL", "JASC-PAL\r\n0100\r\n16\r\n255 255 255\r\n170 170 170\r\n"},
        // A palette without a name of its own is named after its file.
        {"d.gpl", "GIMP Palette\nName: C\n#\n"},
    };
    for (const auto& [file, start] : starts)
        EXPECT_EQ(readText(folder / file).substr(0, start.size()), start) << file;
}

TEST(PaletteFileCommands, FromImageWritesAPaletteFile) {
    TemporaryFolder folder;
    writePicture(folder / "strip.png", {{"FF0000FF", "00FF00FF", "FF000080"}});
    const CommandResult r =
        runDotloom({"palette", "from-image", folder / "strip.png", "-o", folder / "strip.gpl"});
    expectSuccess(r);
    // With -o the palette goes to the file and nothing is printed.
    EXPECT_EQ(r.out, "");
    // The formats hold no opacity: the translucent pixel keeps its stored colour.
    EXPECT_EQ(readText(folder / "strip.gpl"), "GIMP Palette\nName: strip\n#\n"
                                              "255   0   0\tFF0000\n"
                                              "  0 255   0\t00FF00\n"
                                              "128   0   0\t800000\n");
}

TEST(PaletteFileCommands, APaletteFileWorksWhereverAPaletteNameDoes) {
    TemporaryFolder folder;
    // The colours of the grid palette, but from a file: shaded as any hand-made palette.
    ASSERT_EQ(runDotloom({"palette", "convert", "rrggbb", folder / "grid.hex"}).exitCode, 0);
    const std::string file = folder / "grid.hex";
    // Runs a command, requires success and returns its stdout.
    auto derived = [](const std::vector<std::string>& args) {
        const CommandResult r = runDotloom(args);
        expectSuccess(r);
        return r.out;
    };
    // With the built-in grid, 550000 highlights to AA0000FF.
    EXPECT_EQ(derived({"color", "highlight", "550000", "--palette", "rrggbb"}), "AA0000FF\n");
    // The same colours from a file give the default palette's result instead of the grid's
    // AA0000FF.
    EXPECT_EQ(derived({"color", "highlight", "550000", "--palette", file}),
              derived({"color", "highlight", "550000"}));

    writePicture(folder / "in.png", {{"AA5500FF", "."}});
    for (const std::vector<std::string>& edit :
         {std::vector<std::string>{"shade", "--at", "0,0", "--highlight"},
          std::vector<std::string>{"outline"}}) {
        SCOPED_TRACE(edit[0]);
        // Builds "sprite EDIT in.png -o OUT", then the edit's own options, then any palette
        // options, and returns the decoded output.
        auto edited = [&](const std::string& out, const std::vector<std::string>& palette) {
            std::vector<std::string> args{"sprite", edit[0], folder / "in.png", "-o", folder / out};
            args.insert(args.end(), edit.begin() + 1, edit.end());
            args.insert(args.end(), palette.begin(), palette.end());
            expectSuccess(runDotloom(args));
            return readPicture(folder / out);
        };
        const auto withFile = edited("file.png", {"--palette", file});
        // A palette file's output must match the output with no palette given and differ from the
        // built-in grid's.
        EXPECT_EQ(withFile, edited("dl16.png", {}));
        EXPECT_NE(withFile, edited("grid.png", {"--palette", "rrggbb"}));
    }
}

TEST(PaletteFileCommands, BadPalettesAndTargetsFailWithoutWriting) {
    TemporaryFolder folder;
    const std::string bad = folder / "bad.gpl", out = folder / "out.hex";
    writeText(bad, "GIMP Palette\n255 0 0 Red\n255 0 zero Broken\n");
    writeText(out, "kept\n");
    // The file holds 1 MiB plus one newline and nothing else, so only its size can be at fault.
    writeText(folder / "big.hex", std::string((1 << 20) + 1, '\n'));
    writePicture(folder / "in.png", {{"FF0000FF"}});
    // The row holds 257 identical pixels, yet the expected message counts 257 colours, one for
    // each pixel.
    writePicture(folder / "wide.png", {std::vector<std::string>(257, "FF0000FF")});
    const std::string badLine = bad + ": line 3: 'zero' is not a number";
    struct Row {
        std::vector<std::string> args;
        int exitCode;
        std::string mentions;
    };
    // Exit code 1 covers unreadable or malformed files. Exit code 2 covers usage: an unknown
    // extension, a missing OUT, an unknown palette name, or an output equal to the input.
    const Row rows[] = {
        {{"palette", "show", bad}, 1, badLine},
        {{"palette", "show", folder / "missing.gpl"}, 1, "No such file"},
        {{"palette", "show", folder / "big.hex"}, 1, "big.hex: larger than 1 MiB"},
        {{"palette", "show", folder.path().string()}, 1, "Is a directory"},
        {{"palette", "convert", bad, out}, 1, badLine},
        {{"palette", "convert", "dl16", folder / "out.txt"}, 2, "out.txt"},
        {{"palette", "convert", folder / "missing.gpl", folder / "out"},
         2,
         "palette file extension"},
        {{"palette", "convert", "dl16"}, 2, "OUT"},
        {{"palette", "convert", "dl17", out}, 2, "unknown palette 'dl17'"},
        {{"palette", "from-image", folder / "wide.png", "-o", out},
         1,
         "wide.png: 257 colours, more than the 256"},
        {{"palette", "from-image", folder / "in.png", "-o", folder / "in.png"}, 2, "in.png"},
        {{"color", "shadow", "F00", "--palette", bad}, 1, badLine},
        {{"sprite", "shade", folder / "in.png", "-o", out, "--at", "0,0", "--shadow", "--palette",
          bad},
         1,
         badLine},
        {{"sprite", "outline", folder / "in.png", "-o", out, "--palette", folder / "none.pal"},
         1,
         "none.pal: cannot open"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.args));
        expectFailure(runDotloom(row.args), row.exitCode, row.mentions);
    }
    // After every failure, out.hex still holds "kept", in.png is unchanged, and out.txt was never
    // created.
    EXPECT_EQ(readText(out), "kept\n");
    EXPECT_EQ(readPicture(folder / "in.png"),
              (std::vector<std::vector<std::string>>{{"FF0000FF"}}));
    EXPECT_FALSE(std::filesystem::exists(folder / "out.txt"));
}
