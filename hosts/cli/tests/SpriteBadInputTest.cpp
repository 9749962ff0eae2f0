/*
 * Checks how `dotloom sprite` subcommands fail. Unreadable inputs and unwritable outputs exit with
 * 1 and an error that begins with the path. Malformed arguments exit with 2, before any file is
 * read. Each case also checks that no output file or folder appeared.
 */
#include "Expectations.h"

#include "platform/graphics/Png.h"

using namespace dotloom::cli::test;

TEST(SpriteBadInput, UnreadableInputsAreFileErrorsAndWriteNothing) {
    TemporaryFolder folder;
    writePicture(folder / "good.png", {{"FF0000FF", "00FF00FF"}, {"0000FFFF", "."}});
    const std::vector<uint8_t> good = readBytes(folder / "good.png");
    // The first 40 bytes of a valid PNG: a file that starts like a PNG but ends early.
    writeBytes(folder / "cut.png", std::vector<uint8_t>(good.begin(), good.begin() + 40));
    writeBytes(folder / "empty.png", {});
    writeBytes(folder / "notes.png", {'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't'});
    // One pixel wider than pngMaxSide; the test relies on encodePng accepting it, so the rejection
    // has to come from reading.
    const int64_t wide = platform::pngMaxSide + 1;
    const auto wideImage = platform::Image::make(wide, 1, std::vector<uint8_t>(size_t(wide) * 4));
    writeBytes(folder / "wide.png", *platform::encodePng(*wideImage));

    struct Row {
        std::string file, reason;
    };
    // An empty name makes the input the folder itself.
    for (const Row& row : {Row{"missing.png", "No such file"}, Row{"", "Is a directory"},
                           Row{"empty.png", "not a PNG"}, Row{"notes.png", "not a PNG"},
                           Row{"cut.png", "truncated"}, Row{"wide.png", "too large"}}) {
        SCOPED_TRACE(row.file);
        const std::string input = folder / row.file;
        const CommandResult r = runDotloom({"sprite", "flip", input, "-o", folder / "out.png"});
        // The error must begin with the input path and ": ", then carry the reason that differs
        // per row.
        expectFailure(r, 1, input + ": ");
        EXPECT_NE(r.err.find(row.reason), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(folder / "out.png"));
    }
}

TEST(SpriteBadInput, UnwritableOutputOfAnEditLeavesNothing) {
    TemporaryFolder folder;
    writePicture(folder / "in.png", {{"FF0000FF"}});
    // The parent folder "gone" does not exist; the edit must fail with 1 and not create it.
    const std::string target = folder / "gone/out.png";
    expectFailure(runDotloom({"sprite", "posterize", folder / "in.png", "-o", target}), 1,
                  target + ": ");
    EXPECT_FALSE(std::filesystem::exists(folder / "gone"));
}

TEST(SpriteBadInput, UsageErrorsComeBeforeAnyFileIsRead) {
    TemporaryFolder folder;
    writePicture(folder / "in.png", {{"FF0000FF"}});
    const std::string in = folder / "in.png", out = folder / "out.png";
    struct Row {
        std::vector<std::string> args;
        std::string mentions;
    };
    // Each row breaks exactly one argument while the rest stay well formed (F00 and 0,0 are
    // valid). Bad rows include malformed or overflowing coordinates, colours that are not hex,
    // missing or zero values, a flag without its value, conflicting shade options and an unknown
    // direction. The error names the value or option at fault.
    const Row rows[] = {
        {{"sprite", "paint", in, "-o", out, "--at", "1;2", "--color", "F00"}, "1;2"},
        {{"sprite", "paint", in, "-o", out, "--at", "1,", "--color", "F00"}, "--at"},
        {{"sprite", "paint", in, "-o", out, "--at", "1,2,3", "--color", "F00"}, "1,2,3"},
        {{"sprite", "paint", in, "-o", out, "--at", "a,b", "--color", "F00"}, "a,b"},
        {{"sprite", "paint", in, "-o", out, "--at", "99999999999999999999,0", "--color", "F00"},
         "--at"},
        {{"sprite", "paint", in, "-o", out, "--at", "0,0", "--color", "red"}, "red"},
        {{"sprite", "paint", in, "-o", out, "--at", "0,0"}, "--color"},
        {{"sprite", "paint", in, "-o", out, "--color", "F00"}, "--at"},
        {{"sprite", "paint", in, "-o", out, "--at", "0,0", "--color", "F00", "--size", "0"},
         "--size"},
        {{"sprite", "paint", in, "-o", out, "--at", "0,0", "--color", "F00", "--size"}, "--size"},
        {{"sprite", "paint", in, "-o", out, "--at", "0,0", "--color", "F00", "--mirror"},
         "--mirror"},
        {{"sprite", "fill", in, "-o", out, "--at", "0,0", "--color", "12345"}, "12345"},
        {{"sprite", "shade", in, "-o", out, "--at", "0,0"}, "--highlight"},
        {{"sprite", "shade", in, "-o", out, "--at", "0,0", "--highlight", "--shadow"}, "--shadow"},
        {{"sprite", "shade", in, "-o", out, "--at", "0,0", "--shadow", "--palette", "x"}, "x"},
        {{"sprite", "move", in, "-o", out, "--by", "1"}, "--by"},
        {{"sprite", "rotate", in, "-o", out, "--direction", "up"}, "up"},
        {{"sprite", "rotate", in, "-o", out}, "--direction"},
        {{"sprite", "outline", in, "-o", out, "--color", "#12"}, "#12"},
        {{"sprite", "export", in, "-o", out, "--scale", "0"}, "--scale"},
        {{"sprite", "export", in, "-o", out, "--scale", "1000000"}, "--scale"},
        {{"sprite", "export", in, "-o", out, "--scale", "ten"}, "ten"},
        {{"sprite", "export", in, "-o", out, "--background", "nope"}, "nope"},
        {{"sprite", "trim", in}, "--output"},
        {{"sprite", "crop", in, "-o", out}, "crop"},
        // A usage error wins over a missing input file.
        {{"sprite", "paint", folder / "missing.png", "-o", out, "--at", "0,0", "--color", "F"},
         "--color"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.args));
        // Exit 2 sets usage errors apart from the file errors above, which exit 1.
        expectFailure(runDotloom(row.args), 2, row.mentions);
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}
