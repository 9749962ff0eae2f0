/*
 * Tests reading and writing palette files in the gpl, hex and pal formats. Round trips write each
 * built-in palette and read it back; other tables give text as other programs write it, and
 * malformed text whose error message must start with the expected words and name the expected
 * line. The helpers turn colour lists into comparable strings and build long inputs for the size
 * limits.
 */
#include "kit/palette/PaletteFile.h"
#include "PaletteTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dotloom;
using dotloom::test::rgbHex;

namespace {

// Opaque colours come out as plain "RRGGBB" to match the tables; others get their opacity added,
// so half-opaque red is "FF0000/128".
std::vector<std::string> rgbaList(const std::vector<ColorComponents>& colors) {
    std::vector<std::string> out;
    for (const ColorComponents& c : colors)
        out.push_back(rgbHex(c) + (c.opacity == 255 ? "" : "/" + std::to_string(c.opacity)));
    return out;
}

std::string repeated(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += line;
    return text;
}

} // namespace

// Each of the three formats is paired with each of the four built-in palettes, twelve round trips
// in all.
TEST(PaletteFile, WritingThenReadingKeepsEveryBuiltInsColours) {
    struct Format {
        PaletteFormat format;
        std::string fileName;
    };
    for (const Format& f :
         {Format{PaletteFormat::gpl, "saved.gpl"}, Format{PaletteFormat::hex, "saved.hex"},
          Format{PaletteFormat::pal, "saved.pal"}}) {
        for (const PaletteRef& builtIn :
             {Palette::dl16(), Palette::rrggbb(), Palette::hhhhssbb(), Palette::rrrgggbb()}) {
            SCOPED_TRACE(f.fileName + " of " + builtIn->name());
            const PaletteWriteResult written = writePaletteFile(*builtIn, f.format);
            // ASSERT ends the whole test at the first failure, because the next lines dereference
            // the text and the palette.
            ASSERT_TRUE(written.text) << written.error.message;
            const PaletteReadResult read = readPaletteFile(*written.text, f.fileName);
            ASSERT_TRUE(read.palette) << read.error.message;
            // Compared as ordered lists, so a reordered or deduplicated palette fails as well.
            EXPECT_EQ(rgbaList(read.palette->colors()), rgbaList(builtIn->colors()));
            // Only .gpl carries a name; the others take the file's.
            EXPECT_EQ(read.palette->name(),
                      f.format == PaletteFormat::gpl ? builtIn->name() : "saved");
            // A file keeps no special case, so a palette read back loses its grid's shading rules,
            // as the next test shows.
            EXPECT_EQ(read.palette->specialCase(), std::nullopt);
        }
    }
}

// Written from RRGGBB and read back, the palette shades 550000 as DL 16 does, not one grid step up
// to AA0000.
TEST(PaletteFile, AFilesPaletteShadesLikeAHandMadeOneWhateverItsColours) {
    const PaletteReadResult read =
        readPaletteFile(*writePaletteFile(*Palette::rrggbb(), PaletteFormat::gpl).text, "g.gpl");
    ASSERT_TRUE(read.palette);
    const ColorComponents darkRed = makeColor(0x55, 0, 0);
    EXPECT_EQ(rgbHex(Palette::rrggbb()->highlight(darkRed)), "AA0000"); // the grid's own step
    EXPECT_EQ(rgbHex(read.palette->highlight(darkRed)),
              rgbHex(Palette::dl16()->highlight(darkRed)));
    EXPECT_EQ(rgbHex(read.palette->shadow(makeColor(0xFF, 0x33, 0x29))), "AA221B");
}

TEST(PaletteFile, ReadsFilesAsOtherProgramsWriteThem) {
    struct Row {
        std::string fileName, text, name;
        std::vector<std::string> colors;
    };
    // The first row mixes CRLF line ends, bytes before the header, a padded name, comment lines,
    // tabs and a blank line. Without a Name line the name is the file name with no folder or
    // extension, and a .txt file is read as hex.
    const Row rows[] = {
        {"dl.gpl",
         "\xEF\xBB\xBFGIMP Palette\r\nName: Sunset Glow \r\nColumns: 4\r\n#\r\n# warm\r\n"
         "255   0   0\tRed\r\n\r\n  0 128 255\tSky blue\r\n",
         "Sunset Glow",
         {"FF0000", "0080FF"}},
        {"folder/unnamed.gpl", "GIMP Palette\n 17 34 51\n", "unnamed", {"112233"}},
        {"lospec.hex", "ff0000\n#00FF80\n\nabcdef", "lospec", {"FF0000", "00FF80", "ABCDEF"}},
        {"colours.txt", "112233\n445566\n", "colours", {"112233", "445566"}},
        {"paint.pal",
         "JASC-PAL\r\n0100\r\n2\r\n255 0 0\r\n0 0 255\r\n",
         "paint",
         {"FF0000", "0000FF"}},
        // The header decides, whatever the extension says.
        {"wrong.hex", "JASC-PAL\n0100\n1\n1 2 3\n", "wrong", {"010203"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fileName);
        const PaletteReadResult read = readPaletteFile(row.text, row.fileName);
        ASSERT_TRUE(read.palette) << read.error.message;
        EXPECT_EQ(read.palette->name(), row.name);
        EXPECT_EQ(rgbaList(read.palette->colors()), row.colors);
    }
}

TEST(PaletteFile, BadFilesAreRefusedNamingTheLine) {
    struct Row {
        std::string fileName, text, message;
        int64_t line;
    };
    const std::string gpl = "GIMP Palette\nName: Bad\n";
    const std::string pal = "JASC-PAL\n0100\n";
    const Row rows[] = {
        {"notes.txt", "\n  hello\n", "line 2: unknown palette format", 2},
        {"plain.gpl", "255 0 0\n", "line 1: expected the header 'GIMP Palette'", 1},
        {"plain.pal", "255 0 0\n", "line 1: expected the header 'JASC-PAL'", 1},
        {"p.gpl", gpl + "255 0 0 Red\n255 0 zero\n", "line 4: 'zero' is not a number", 4},
        {"p.gpl", gpl + "255 0 0.5\n", "line 3: '0.5' is not a number", 3},
        {"p.gpl", gpl + "256 0 0 Red\n", "line 3: '256' is out of range (0 to 255)", 3},
        {"p.gpl", gpl + "0 -1 0\n", "line 3: '-1' is out of range (0 to 255)", 3},
        {"p.gpl", gpl + "0 99999999999999999999 0\n", "line 3: '99999999999999999999' is out", 3},
        {"p.gpl", gpl + "255 0\n", "line 3: expected three numbers, red green blue", 3},
        {"p.gpl", gpl + "Columns: many\n1 2 3\n", "line 3: 'many' is not a number", 3},
        {"p.hex", "ff0000\nff00\n", "line 2: 'ff00' is not a colour (RRGGBB)", 2},
        {"p.hex", "ff0000\nGG0000\n", "line 2: 'GG0000' is not a colour (RRGGBB)", 2},
        {"p.pal", pal + "1\n1 2 3 4\n", "line 4: expected three numbers, red green blue", 4},
        {"p.pal", "JASC-PAL\n0200\n1\n1 2 3\n", "line 2: expected the version 0100", 2},
        {"p.pal", pal + "3\n1 2 3\n4 5 6\n", "line 3: promises 3 colours, the file has 2", 3},
        {"p.pal", pal + "1\n1 2 3\n4 5 6\n", "line 5: more colours than the 1 of line 3", 5},
        {"p.pal", pal + "257\n", "line 3: more than 256 colours", 3},
        {"p.gpl", gpl + "# only a comment\n", "no colours", 0},
        {"p.hex", "\n\n", "no colours", 0},
        {"p.pal", pal + "0\n", "no colours", 0},
        {"p.hex", repeated("000000\n", 257), "line 257: more than 256 colours", 257},
        {"p.gpl", "GIMP Palette\n" + repeated("0 0 0\n", 257), "line 258: more than 256", 258},
        {"p.hex", repeated("000000\n", (1 << 20) / 7 + 1), "larger than 1 MiB", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        const PaletteReadResult read = readPaletteFile(row.text, row.fileName);
        EXPECT_EQ(read.palette, nullptr);
        // Only the start of the message is compared, so a row can give a prefix, as the 20-digit
        // number row does.
        EXPECT_EQ(read.error.message.substr(0, row.message.size()), row.message)
            << read.error.message;
        EXPECT_EQ(read.error.line, row.line);
    }
}

// The writer refuses 0 and 257 colours, the counts the reader refuses as "no colours" and "more
// than 256".
TEST(PaletteFile, RefusesToWriteWhatCouldNotBeReadBack) {
    const Palette empty("Empty", std::nullopt, {}, 1, {});
    const Palette wide("Wide", std::nullopt, std::vector<ColorComponents>(257, makeColor(1, 2, 3)),
                       1, {});
    EXPECT_EQ(writePaletteFile(empty, PaletteFormat::hex).error.message, "no colours");
    EXPECT_EQ(writePaletteFile(wide, PaletteFormat::pal).error.message,
              "257 colours, more than the 256 a palette file holds");
    EXPECT_FALSE(writePaletteFile(wide, PaletteFormat::gpl).text);
}

// The newline in the name becomes a space, so the Name line stays a single line and the rest of
// the file still parses.
TEST(PaletteFile, AGplNameStaysOneLine) {
    const Palette palette("Two\nLines", std::nullopt, {makeColor(1, 2, 3)}, 1, {});
    const PaletteReadResult read =
        readPaletteFile(*writePaletteFile(palette, PaletteFormat::gpl).text, "x.gpl");
    ASSERT_TRUE(read.palette) << read.error.message;
    EXPECT_EQ(read.palette->name(), "Two Lines");
}
