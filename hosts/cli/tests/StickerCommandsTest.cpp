/*
 * Checks the sticker and pack commands end to end. Two 4×3 sprites, alone or joined by `anim` into
 * a two-frame animation, become a sticker for each target and file type, which is decoded back
 * with the platform decoders and checked for size, frame count, durations and hard-edged pixels.
 * Refusals are checked for exit code, message and writing nothing. A WhatsApp pack is written,
 * read back as a ZIP and passed by `pack check`, then unpacked, damaged and checked again to get
 * one problem per broken rule.
 */
#include "Expectations.h"
#include "platform/animation/Apng.h"
#include "platform/gif/Gif.h"
#include "platform/graphics/Png.h"
#include "platform/webm/Webm.h"
#include "platform/webp/Webp.h"
#include "platform/zip/Zip.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

using namespace dotloom::cli::test;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// 4 x 3 sprites: a clear border around coloured pixels, one per frame.
const Rows frameA = {
    {".", ".", ".", "."}, {".", "FF3329FF", "000000FF", "."}, {".", ".", ".", "."}};
// Different colours from frameA, so a sticker that repeats frame 0 fails the pixel check.
const Rows frameB = {
    {".", ".", ".", "."}, {".", "000000FF", "33CCFFFF", "."}, {".", ".", ".", "."}};

// One expected sticker: the output name's extension picks the file type, width and height are the
// sticker's, and `scale` is how many sticker pixels each sprite pixel spans; a single duration
// marks a still sticker.
struct Made {
    std::string target, file;
    int64_t width, height; // the sticker's
    int scale;             // the sprite's enlargement
    std::vector<int> durations;
    bool exact; // lossless; a lossy WebM is compared with a tolerance
};

// Picks the decoder by the file's extension; any other name is taken as WebM, whose extra fields
// are checked here: VP9 video with alpha, no audio, at most 3000 ms.
platform::AnimationDecodeResult decodeAny(const std::vector<uint8_t>& bytes,
                                          const std::string& file) {
    if (file.ends_with(".gif")) return platform::decodeGif(bytes);
    if (file.ends_with(".png")) return platform::decodeApng(bytes);
    if (file.ends_with(".webp")) {
        const platform::WebpDecodeResult webp = platform::decodeWebp(bytes);
        return {webp.animation, webp.error};
    }
    const platform::WebmDecodeResult webm = platform::decodeWebm(bytes);
    EXPECT_EQ(webm.codec, "V_VP9");
    EXPECT_TRUE(webm.hasAlpha);
    EXPECT_FALSE(webm.hasAudio);
    EXPECT_LE(webm.durationMs, 3000);
    return {webm.animation, webm.error};
}

// The sprite pixel under each sticker pixel, enlarged `scale` times and centred:
// every block one colour, the margins clear.
void expectHardEdges(const platform::Image& got, const Rows& sprite, const Made& made) {
    // The margins centre the enlarged 4×3 sprite: for whatsapp, 512×512 at scale 128, the sprite
    // fills 512×384, so left is 0 and top is (512 − 384) / 2 = 64.
    const int64_t left = (made.width - 4 * made.scale) / 2,
                  top = (made.height - 3 * made.scale) / 2;
    int worst = 0;
    for (int64_t y = 0; y < got.height(); ++y)
        for (int64_t x = 0; x < got.width(); ++x) {
            const int64_t sx = (x - left) / made.scale, sy = (y - top) / made.scale;
            // The x >= left and y >= top tests are needed because division truncates toward zero:
            // with top 64 and scale 128, y = 0 gives sy = -64 / 128 = 0, which would wrongly count
            // as inside.
            const bool inside = x >= left && y >= top && sx < 4 && sy < 3;
            const std::string want = inside ? sprite[size_t(sy)][size_t(sx)] : ".";
            const uint8_t* p = got.pixel(x, y);
            // Opacity must be exactly 0 or 255 even in lossy WebM, so no pixel at a block's edge
            // may be partly clear.
            ASSERT_EQ(p[3], want == "." ? 0 : 255) << x << "," << y;
            if (want == ".") continue;
            // The word is RRGGBBAA, so this array holds blue, green, red, the order in which the
            // loop below compares the decoded pixel's first three bytes.
            const int rgb[3] = {std::stoi(want.substr(4, 2), nullptr, 16),
                                std::stoi(want.substr(2, 2), nullptr, 16),
                                std::stoi(want.substr(0, 2), nullptr, 16)};
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(p[c]) - rgb[c]));
        }
    // Lossless files must match exactly; lossy ones may be off by up to 4 in any channel.
    EXPECT_LE(worst, made.exact ? 0 : 4);
}

} // namespace

// Every target, still and animated, made by the command and decoded back: its
// size, frames, durations and hard-edged pixels.
TEST(StickerCommand, MakesEveryTargetsStickersThatDecodeBack) {
    // Each scale is the sticker's width over the sprite's 4: 512/4 = 128, 100/4 = 25, 320/4 = 80,
    // 128/4 = 32.
    const Made made[] = {
        {"telegram", "t.png", 512, 384, 128, {0}, true},
        {"telegram", "t.webp", 512, 384, 128, {0}, true},
        {"telegram", "t.webm", 512, 384, 128, {500, 250}, false},
        {"telegram-emoji", "te.webp", 100, 100, 25, {0}, true},
        {"telegram-emoji", "te.webm", 100, 100, 25, {500, 250}, false},
        {"whatsapp", "w.webp", 512, 512, 128, {0}, true},
        {"whatsapp", "wa.webp", 512, 512, 128, {500, 250}, true},
        {"signal", "s.png", 512, 512, 128, {0}, true},
        {"signal", "s.webp", 512, 512, 128, {0}, true},
        {"signal", "sa.png", 512, 512, 128, {500, 250}, true},
        {"discord", "d.png", 320, 320, 80, {0}, true},
        {"discord", "da.png", 320, 320, 80, {500, 250}, true},
        {"discord-emoji", "de.png", 128, 128, 32, {0}, true},
        {"discord-emoji", "de.gif", 128, 128, 32, {500, 250}, true},
        {"slack", "sl.gif", 128, 128, 32, {0}, true},
        {"slack", "sla.gif", 128, 128, 32, {500, 250}, true},
    };
    TemporaryFolder folder;
    writePicture(folder / "a.png", frameA);
    writePicture(folder / "b.png", frameB);
    // Built once and used by every animated row, with frame durations of 500 and 250 ms.
    expectSuccess(runDotloom({"anim", folder / "a.png", folder / "b.png", "-o", folder / "ab.png",
                              "--durations", "500,250"}));
    for (const Made& m : made) {
        SCOPED_TRACE(m.target + " " + m.file);
        const bool animated = m.durations.size() > 1;
        expectSuccess(runDotloom({"sticker", folder / (animated ? "ab.png" : "a.png"), "--for",
                                  m.target, "-o", folder / m.file}));
        const platform::AnimationDecodeResult back = decodeAny(readBytes(folder / m.file), m.file);
        // An ASSERT here ends the whole test, so one target that fails to decode skips the rows
        // after it.
        ASSERT_TRUE(back.animation) << back.error;
        ASSERT_EQ(back.animation->frames.size(), m.durations.size());
        for (size_t i = 0; i < m.durations.size(); ++i) {
            const platform::Image& frame = *back.animation->frames[i].image;
            EXPECT_EQ(frame.width(), m.width);
            EXPECT_EQ(frame.height(), m.height);
            // Durations are compared only for animations; a still file's frame time is not
            // checked.
            if (animated) {
                EXPECT_EQ(back.animation->frames[i].durationMs, m.durations[i]);
            }
            expectHardEdges(frame, i == 0 ? frameA : frameB, m);
        }
    }
}

TEST(StickerCommand, RefusesWhatTheTargetDoesNotTake) {
    TemporaryFolder folder;
    writePicture(folder / "a.png", frameA);
    // Four copies of one frame at 1 fps make a 4-second animation, one second past telegram's
    // limit.
    for (int i = 0; i < 4; ++i)
        std::filesystem::copy_file(folder / "a.png", folder / ("f" + std::to_string(i) + ".png"));
    expectSuccess(runDotloom({"anim", folder / "f0.png", folder / "f1.png", folder / "f2.png",
                              folder / "f3.png", "-o", folder / "long.png", "--fps", "1"}));
    // Argument errors exit with 2; inputs the target cannot take, one too long or too large, exit
    // with 1.
    expectFailure(
        runDotloom({"sticker", folder / "a.png", "--for", "imessage", "-o", folder / "x.png"}), 2,
        "--for: 'imessage' is not a target (telegram, telegram-emoji, whatsapp, signal, "
        "discord, discord-emoji, slack)");
    expectFailure(
        runDotloom({"sticker", folder / "a.png", "--for", "whatsapp", "-o", folder / "x.png"}), 2,
        "--output: whatsapp takes still stickers as .webp files");
    expectFailure(
        runDotloom({"sticker", folder / "long.png", "--for", "telegram", "-o", folder / "x.webm"}),
        1, "long.png: the animation lasts 4 s; telegram allows at most 3 s");
    // 129 rows of 2 pixels, so the message names the sprite width by height as 2x129.
    std::vector<std::vector<std::string>> big(129, std::vector<std::string>(2, "FF0000FF"));
    writePicture(folder / "big.png", big);
    expectFailure(
        runDotloom({"sticker", folder / "big.png", "--for", "slack", "-o", folder / "x.png"}), 1,
        "the sprite is 2x129, larger than the sticker's 128x128: the largest sprite that fits is "
        "128x128");
    // None of the refused runs leaves an output file.
    EXPECT_FALSE(std::filesystem::exists(folder / "x.png"));
    EXPECT_FALSE(std::filesystem::exists(folder / "x.webm"));
}

// Colour noise cannot be squeezed under WhatsApp's 100 KB, even at libwebp's
// strongest settings: refused with the size and the limit, nothing written.
TEST(StickerCommand, RefusesAFileOverTheByteLimit) {
    TemporaryFolder folder;
    Rows noise(256, std::vector<std::string>(256));
    // A fixed seed makes the same noise on every run; the 32-bit multiply and add wrap modulo
    // 2^32, and bits 8 to 31 give the pixel's RGB, with full opacity.
    uint32_t seed = 3;
    char word[9];
    for (auto& row : noise)
        for (std::string& pixel : row) {
            seed = seed * 1103515245 + 12345;
            std::snprintf(word, sizeof word, "%06XFF", seed >> 8 & 0xFFFFFF);
            pixel = word;
        }
    writePicture(folder / "noise.png", noise);
    const CommandResult r =
        runDotloom({"sticker", folder / "noise.png", "--for", "whatsapp", "-o", folder / "n.webp"});
    expectFailure(
        r, 1,
        "bytes, over whatsapp's limit of 100 KB (100000 bytes), even at its strongest settings");
    EXPECT_FALSE(std::filesystem::exists(folder / "n.webp"));
}

// A WhatsApp pack: one ZIP the sticker app's layout reads, passing every rule;
// a damaged copy of it fails with one line per broken rule.
TEST(PackCommand, WritesAWhatsAppPackThatPassesItsCheck) {
    TemporaryFolder folder;
    std::vector<std::string> sprites;
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        writePicture(folder / name, frameA);
        sprites.push_back(folder / name);
    }
    std::vector<std::string> args{"pack"};
    args.insert(args.end(), sprites.begin(), sprites.end());
    // In --emoji, commas separate stickers and spaces separate one sticker's emoji, so the second
    // sticker gets the middle two; -o comes last so the ZIP path pushed next is its value.
    for (const char* more : {"--for", "whatsapp", "--title", "Cat Moods", "--author", "Me",
                             "--emoji", "😀,😢 🐱,🎉", "-o"})
        args.push_back(more);
    args.push_back(folder / "cats.zip");
    expectSuccess(runDotloom(args));

    const platform::ZipReadResult zip = platform::readZip(readBytes(folder / "cats.zip"));
    ASSERT_TRUE(zip.entries) << zip.error;
    std::vector<std::string> names;
    for (const auto& entry : *zip.entries)
        names.push_back(entry.name);
    // The pack's folder, cat_moods, follows the title Cat Moods, and stickers are numbered from 01
    // in the order given.
    EXPECT_EQ(names,
              (std::vector<std::string>{"contents.json", "cat_moods/01.webp", "cat_moods/02.webp",
                                        "cat_moods/03.webp", "cat_moods/tray.png", "pack.json"}));
    const auto contents = nlohmann::json::parse(zip.entries->front().bytes);
    EXPECT_EQ(contents["sticker_packs"][0]["stickers"][1]["emojis"], nlohmann::json({"😢", "🐱"}));

    const CommandResult check =
        runDotloom({"pack", "check", folder / "cats.zip", "--for", "whatsapp"});
    expectSuccess(check);
    EXPECT_EQ(check.out, folder / "cats.zip" + ": keeps every whatsapp rule\n");
    const CommandResult other =
        runDotloom({"pack", "check", folder / "cats.zip", "--for", "telegram"});
    EXPECT_EQ(other.exitCode, 1);
    // Checking against another target fails on the target that pack.json records, tagged [target].
    EXPECT_EQ(other.out, "pack.json: is a pack for whatsapp, not telegram [target]\n");

    // Unpacked into a folder, one sticker removed and the name made too long.
    std::filesystem::create_directories(folder / "unpacked/cat_moods");
    // The damaged copy is a plain folder, which `pack check` reads as it reads the ZIP.
    for (const auto& entry : *zip.entries)
        writeBytes(folder / ("unpacked/" + entry.name), entry.bytes);
    std::filesystem::remove(folder / "unpacked/cat_moods/02.webp");
    auto edited = contents;
    edited["sticker_packs"][0]["name"] = std::string(130, 'x');
    const std::string text = edited.dump();
    writeBytes(folder / "unpacked/contents.json", {text.begin(), text.end()});
    const CommandResult broken =
        runDotloom({"pack", "check", folder / "unpacked", "--for", "whatsapp"});
    EXPECT_EQ(broken.exitCode, 1);
    // One line per broken rule, each ending in its rule tag: the 130-character name breaks
    // [title], the deleted sticker [missing].
    EXPECT_EQ(lines(broken.out),
              (std::vector<std::string>{
                  "contents.json: the name has 130 characters; at most 128 are allowed [title]",
                  "cat_moods/02.webp: is named in contents.json but missing [missing]"}));
    const CommandResult json =
        runDotloom({"pack", "check", folder / "unpacked", "--for", "whatsapp", "--json"});
    EXPECT_EQ(json.exitCode, 1);
    // The JSON report lists the same problems in the same order, so index 1 is the missing
    // sticker.
    const auto report = nlohmann::json::parse(json.out);
    EXPECT_EQ(report["ok"], false);
    EXPECT_EQ(report["problems"][1]["rule"], "missing");
    EXPECT_EQ(report["problems"][1]["file"], "cat_moods/02.webp");
}

TEST(PackCommand, RefusesArgumentsThatBreakThePackRules) {
    TemporaryFolder folder;
    writePicture(folder / "a.png", frameA);
    writeBytes(folder / "emoji.txt", {'x', '\n'});
    const std::string a = folder / "a.png", out = folder / "p.zip";
    const struct {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"pack", a, a, "--for", "whatsapp", "--title", "T", "--author", "A", "--emoji", "😀", "-o",
          out},
         2,
         "the pack: has 2 stickers; whatsapp packs have 3 to 30"},
        {{"pack", a, a, a, "--for", "whatsapp", "--title", "T", "--author", "A", "-o", out},
         2,
         "sticker 1 (" + a + "): has 0 emoji; whatsapp stickers have 1 to 3"},
        {{"pack", a, a, "--for", "telegram", "--title", "T", "--author", "A", "--emoji", "😀,😀,😀",
          "-o", out},
         2,
         "--emoji: 3 entries for 2 stickers (give one for each, or one for all)"},
        {{"pack", a, "--for", "telegram", "--title", "T", "--author", "A", "--emoji-file",
          folder / "emoji.txt", "-o", out},
         2,
         "--emoji-file: 'x' is not a list of emoji"},
        {{"pack", a, "--for", "telegram", "--title", "T", "--author", "A", "--emoji", "😀", "-o",
          folder / "p.tar"},
         2,
         "--output: " + folder / "p.tar" + " must end in .zip"},
        {{"pack", "check", folder / "missing.zip", "--for", "telegram"},
         1,
         "missing.zip: cannot open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        expectFailure(runDotloom(c.args), c.exitCode, c.message);
    }
    EXPECT_FALSE(std::filesystem::exists(out));
}
