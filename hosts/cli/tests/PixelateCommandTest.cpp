/*
 * Runs dotloom pixelate end to end. The command shrinks a picture to a sprite size, fits it by
 * cropping or padding, maps its colours to a count or a named palette with optional dithering, and
 * writes PNGs singly, in batches or through standard streams. Tests write small grids of RGBA hex
 * words or a generated gradient. They check output pixels, the set of colours used, the written
 * palette file, exit codes and error text. Option errors must stop the run with exit 2 before any
 * output file exists; unreadable inputs exit 1.
 */
#include "Expectations.h"
#include "platform/gif/Gif.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <unistd.h>

using namespace dotloom::cli::test;

namespace {

using Picture = std::vector<std::vector<std::string>>;
namespace fs = std::filesystem;

const std::string R = "FF0000FF", G = "00C000FF", B = "2040FFFF", W = "FFFFFFFF", _ = ".";

// Collects every distinct word, "." for empty pixels included, so an empty pixel counts as one
// colour.
std::set<std::string> coloursIn(const Picture& picture) {
    std::set<std::string> colours;
    for (const auto& row : picture)
        colours.insert(row.begin(), row.end());
    return colours;
}

// A photo of soft gradients: more colours than any palette asked for.
Picture gradient(int width, int height) {
    Picture rows(static_cast<size_t>(height));
    // Room for eight hex digits and the terminator.
    char word[32];
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Red rises with x, green with y, and blue sits around 128 shifted by (x - y), all
            // truncated by integer division; e.g. width 40, height 30 at x = 20, y = 10 gives 7F,
            // 55 and 128 + 1000 / 70 = 142 = 8E, so "7F558EFF".
            std::snprintf(word, sizeof word, "%02X%02X%02XFF", 255 * x / width, 255 * y / height,
                          128 + 100 * (x - y) / (width + height));
            rows[size_t(y)].push_back(word);
        }
    return rows;
}

} // namespace

TEST(PixelateCommand, ConvertsOnePhotoKeepingItsColoursAndShape) {
    TemporaryFolder f;
    // Already 4x2, so --size 4x2 must return it unchanged, with no colours merged.
    const Picture three{{R, G, B, R}, {B, B, G, R}};
    writePicture(f / "three.png", three);
    expectSuccess(runDotloom({"pixelate", f / "three.png", "-o", f / "out.png", "--size", "4x2"}));
    EXPECT_EQ(readPicture(f / "out.png"), three);
    // --size W: the longer side; the other follows the photo. Cover crops the middle.
    expectSuccess(runDotloom({"pixelate", f / "three.png", "-o", f / "half.png", "--size", "2"}));
    // --size 2 on a 4-wide, 2-high picture sets the long side to 2, and the short side follows as
    // 1, so one row.
    EXPECT_EQ(readPicture(f / "half.png").size(), 1u);
    expectSuccess(runDotloom(
        {"pixelate", f / "three.png", "-o", f / "cover.png", "--size", "2x2", "--fit", "cover"}));
    // Cover at 2x2 keeps the middle two columns of each row: {G,B} and {B,G}.
    EXPECT_EQ(readPicture(f / "cover.png"), (Picture{{G, B}, {B, G}}));
    expectSuccess(runDotloom({"pixelate", f / "three.png", "-o", f / "contain.png", "--size", "4x4",
                              "--fit", "contain"}));
    // Contain at 4x4 keeps all of the 4x2 picture and pads one empty row above and below.
    EXPECT_EQ(readPicture(f / "contain.png"),
              (Picture{{_, _, _, _}, {R, G, B, R}, {B, B, G, R}, {_, _, _, _}}));
}

TEST(PixelateCommand, ColoursComeFromTheCountOrThePalette) {
    TemporaryFolder f;
    writePicture(f / "photo.png", gradient(40, 30));
    // For each count k, a 20-wide sprite of a 40x30 gradient dithered with floyd-steinberg must
    // use exactly k colours, and the .hex file must list the same ones.
    for (const std::string k : {"2", "5", "16"}) {
        expectSuccess(
            runDotloom({"pixelate", f / "photo.png", "-o", f / "k.png", "--size", "20", "--colors",
                        k, "--dither", "floyd-steinberg", "--write-palette", f / "k.hex"}));
        const auto used = coloursIn(readPicture(f / "k.png"));
        // Exactly k rather than at most k, because the gradient has far more colours than any
        // count and no empty pixels.
        EXPECT_EQ(used.size(), size_t(std::stoi(k)));
        const std::vector<uint8_t> hexFile = readBytes(f / "k.hex");
        const auto palette = lines(std::string(hexFile.begin(), hexFile.end()));
        EXPECT_EQ(palette.size(), used.size());
        // Copied by value so it can be uppercased in place; the file's six-digit lines gain FF
        // alpha to match the picture's words.
        for (std::string hex : palette) {
            std::transform(hex.begin(), hex.end(), hex.begin(), ::toupper);
            EXPECT_TRUE(used.count(hex + "FF")) << hex;
        }
    }
    // A named palette with ordered dithering at half strength: every colour used must come from
    // the set below, though not all of it need appear.
    expectSuccess(runDotloom({"pixelate", f / "photo.png", "-o", f / "dl16.png", "--size", "20",
                              "--palette", "dl16", "--dither", "bayer8", "--strength", "0.5"}));
    const std::set<std::string> dl16{"FFFFFFFF", "AAAAAAFF", "555555FF", "000000FF",
                                     "B22419FF", "FF3329FF", "FF9400FF", "FFCC00FF",
                                     "38A13DFF", "4CD963FF", "4BBEFFFF", "147AF5FF",
                                     "5957D6FF", "FF80C6FF", "E6B98CFF", "8C5A28FF"};
    for (const std::string& colour : coloursIn(readPicture(f / "dl16.png")))
        EXPECT_TRUE(dl16.count(colour)) << colour;
}

TEST(PixelateCommand, BatchesStreamsAndAlpha) {
    TemporaryFolder f;
    // The right column's top cell and the bottom row's left cell carry alpha 7F and 80, just
    // either side of the default alpha threshold.
    writePicture(f / "a.png", {{R, "FF00007F"}, {"FF000080", W}});
    // A one-frame 1x1 GIF from the platform encoder, so a non-PNG format goes through the batch.
    const auto gif =
        platform::encodeGif({{{platform::Image::make(1, 1, {0x00, 0x00, 0xFF, 0xFF}), 100}}});
    writeBytes(f / "b.gif", gif.bytes);
    writeBytes(f / "c.jpg", {'n', 'o', 'p', 'e'});
    const std::string out = f / "out";
    // c.jpg's four bytes match no format: only it fails, the run exits 1, and its one error line
    // is the whole of standard error.
    const CommandResult batch = runDotloom({"pixelate", f / "a.png", f / "b.gif", f / "c.jpg",
                                            "--outdir", out, "--size", "2x2", "--jobs", "2"});
    EXPECT_EQ(batch.exitCode, 1);
    EXPECT_EQ(batch.err, "dotloom: " + f / "c.jpg" + ": not a PNG, JPEG, WebP or GIF picture\n");
    // Under the default threshold alpha 7F comes out empty and 80 as opaque red.
    EXPECT_EQ(readPicture(out + "/a.png"), (Picture{{R, _}, {R, W}}));
    EXPECT_EQ(readPicture(out + "/b.png"), (Picture{{R, R}, {R, R}}));
    // Outputs take the input's stem with .png; nothing is written for the failed input.
    EXPECT_FALSE(fs::exists(out + "/c.png"));

    // f/a.png and out/a.png would both become other/a.png, so the batch is refused with exit 2.
    const CommandResult clash = runDotloom({"pixelate", f / "a.png", f / "b.gif", out + "/a.png",
                                            "--outdir", f / "other", "--size", "2"});
    expectFailure(clash, 2, "would both be written to");

    // With --alpha-threshold 127 both half-alpha cells are kept and placed on the black background
    // instead of being emptied, giving the darker reds BB and BC.
    const CommandResult streamed =
        runDotloom({"pixelate", "-", "-o", "-", "--size", "2x2", "--alpha-threshold", "127",
                    "--background", "000"},
                   [path = f / "a.png"] { ::dup2(::open(path.c_str(), O_RDONLY), 0); });
    ASSERT_EQ(streamed.exitCode, 0) << streamed.err;
    writeBytes(f / "streamed.png", {streamed.out.begin(), streamed.out.end()});
    EXPECT_EQ(readPicture(f / "streamed.png"), (Picture{{R, "BB0000FF"}, {"BC0000FF", W}}));
}

TEST(PixelateCommand, RefusesBadOptionsBeforeReading) {
    TemporaryFolder f;
    writePicture(f / "a.png", {{R}});
    struct Case {
        std::vector<std::string> options;
        std::string mentions;
    };
    // Every case adds options to a valid one-file command; each must exit 2 with its text and
    // leave out.png absent, so options are checked before the input is read.
    const Case cases[] = {
        {{"--size", "0"}, "--size: '0' is not a sprite size (W or WxH, each 1 to 256)"},
        {{"--size", "257x4"}, "'257x4' is not a sprite size"},
        {{"--size", "16x"}, "'16x' is not a sprite size"},
        {{"--size", "-4"}, "is not a sprite size"},
        {{"--size", "8", "--colors", "1"}, "--colors"},
        {{"--size", "8", "--colors", "4", "--palette", "dl16"}, "excludes"},
        {{"--size", "8", "--palette", "dl17"}, "unknown palette 'dl17'"},
        {{"--size", "8", "--dither", "bayer3"}, "--dither"},
        {{"--size", "8", "--strength", "1.5"}, "--strength"},
        {{"--size", "8", "--alpha-threshold", "0"}, "--alpha-threshold"},
        {{"--size", "8", "--background", "purple"}, "--background: 'purple' is not a colour"},
        {{"--size", "8", "--write-palette", f / "p.txt"}, "palette file extension"},
        {{"--fit", "cover"}, "--size is required"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"pixelate", f / "a.png", "-o", f / "out.png"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        expectFailure(runDotloom(args), 2, c.mentions);
        EXPECT_FALSE(fs::exists(f / "out.png"));
    }
    // --write-palette accepts only a single input, so a two-file batch is refused.
    expectFailure(runDotloom({"pixelate", f / "a.png", f / "a.png", "--outdir", f / "o", "--size",
                              "8", "--write-palette", f / "p.gpl"}),
                  2, "--write-palette: takes one input, not 2");
    // A missing input is a read failure, exit 1, ending with the system's error text.
    expectFailure(runDotloom({"pixelate", f / "missing.jpg", "-o", f / "out.png", "--size", "8"}),
                  1, "missing.jpg: cannot open: No such file or directory");
}
