/*
 * Covers palette show, which prints a built-in palette as one six-digit hex colour per line. Each
 * palette is checked for its colour count and first and last colours. Also covers palette
 * from-image, which turns a one-row PNG into RRGGBBAA lines and refuses unsuitable files with exit
 * code 1.
 */
#include "Expectations.h"

using namespace dotloom::cli::test;

TEST(PaletteCommands, ShowPrintsEachBuiltInInOrder) {
    struct Row {
        std::string name;
        size_t count;
        std::string first, last;
    };
    for (const Row& row :
         {Row{"dl16", 16, "FFFFFF", "8C5A28"}, Row{"rrggbb", 64, "000000", "FFFFFF"},
          Row{"hhhhssbb", 148, "FF0000", "000000"}, Row{"rrrgggbb", 256, "000000", "FCFCFF"}}) {
        SCOPED_TRACE(row.name);
        const CommandResult r = runDotloom({"palette", "show", row.name});
        expectSuccess(r);
        const auto printed = lines(r.out);
        ASSERT_EQ(printed.size(), row.count);
        EXPECT_EQ(printed.front(), row.first);
        EXPECT_EQ(printed.back(), row.last);
    }
    // The fifth dl16 colour, at index 4, is B22419. It is the same colour the highlight tests use.
    EXPECT_EQ(lines(runDotloom({"palette", "show", "dl16"}).out)[4], "B22419");
}

TEST(PaletteCommands, FromImageReadsTheRowPremultiplied) {
    TemporaryFolder folder;
    writePicture(folder / "strip.png", {{"FF0000FF", "00FF00FF", "FF000080", "FF0000FF"}});
    const CommandResult r = runDotloom({"palette", "from-image", folder / "strip.png"});
    expectSuccess(r);
    // The half-transparent red is printed premultiplied: FF × 0x80 / 0xFF = 0x80, giving
    // "80000080", while opaque pixels stay as written.
    EXPECT_EQ(lines(r.out),
              (std::vector<std::string>{"FF0000FF", "00FF00FF", "80000080", "FF0000FF"}));
}

TEST(PaletteCommands, FromImageRefusesBadFiles) {
    TemporaryFolder folder;
    // This picture is two rows tall, but only one row is accepted.
    writePicture(folder / "tall.png", {{"FF0000FF"}, {"00FF00FF"}});
    writeBytes(folder / "text.png", {'h', 'e', 'l', 'l', 'o'});
    writePicture(folder / "good.png", {{"FF0000FF", "00FF00FF"}});
    auto good = readBytes(folder / "good.png");
    // Dropping the last 20 bytes leaves a file that starts as a valid PNG but ends early.
    writeBytes(folder / "cut.png", std::vector<uint8_t>(good.begin(), good.end() - 20));
    struct Row {
        std::string file;
        std::string reason;
    };
    for (const Row& row :
         {Row{"missing.png", "No such file"}, Row{"tall.png", "2 pixels tall"},
          Row{"text.png", "not a PNG"}, Row{"cut.png", "truncated"}, Row{"", "Is a directory"}}) {
        SCOPED_TRACE(row.file);
        const std::string path = folder / row.file;
        const CommandResult r = runDotloom({"palette", "from-image", path});
        expectFailure(r, 1, path + ": ");
        EXPECT_NE(r.err.find(row.reason), std::string::npos) << r.err;
    }
}
