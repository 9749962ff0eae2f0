/*
 * Tests the files buildPack writes. It checks the WhatsApp layout and contents.json field by
 * field, the tray icon's size and Dotloom's pack.json manifest. It also checks the file format
 * chosen for animated stickers per target and the exact error for each rule a request breaks.
 */
#include "stickers/PackManifest.h"
#include "stickers/tests/PackFixtures.h"

using namespace dotloom::stickers;
using namespace dotloom::stickers::test;
using nlohmann::json;

namespace {

// Keeps the order of the files, so the tests check their order as well as their names.
std::vector<std::string> pathsOf(const PackFiles& files) {
    std::vector<std::string> paths;
    for (const PackFile& file : files)
        paths.push_back(file.path);
    return paths;
}

} // namespace

// The layout WhatsApp's sticker apps read, field by field, with the files it
// names beside it; and Dotloom's own pack.json.
TEST(PackWriter, LaysOutAWhatsAppPackAsItsContentsJsonSays) {
    PackFiles files =
        makePack(StickerTarget::whatsapp, {still(10), still(20), still(30)}, {"😀", "🎉"});
    // contents.json comes first, then the stickers and tray in the folder named by the identifier,
    // then pack.json last.
    EXPECT_EQ(pathsOf(files),
              (std::vector<std::string>{"contents.json", "cat_moods/01.webp", "cat_moods/02.webp",
                                        "cat_moods/03.webp", "cat_moods/tray.png", "pack.json"}));
    const json contents = jsonOf(*fileNamed(files, "contents.json"));
    ASSERT_EQ(contents["sticker_packs"].size(), 1u);
    const json& pack = contents["sticker_packs"][0];
    EXPECT_EQ(pack["identifier"], "cat_moods");
    EXPECT_EQ(pack["name"], "Cat Moods");
    EXPECT_EQ(pack["publisher"], "Dotloom Tests");
    EXPECT_EQ(pack["tray_image_file"], "tray.png");
    EXPECT_EQ(pack["animated_sticker_pack"], false);
    EXPECT_EQ(pack["image_data_version"], "1");
    ASSERT_EQ(pack["stickers"].size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Image paths in contents.json are relative to the pack folder, so they are "01.webp", not
        // "cat_moods/01.webp".
        EXPECT_EQ(pack["stickers"][i]["image_file"], "0" + std::to_string(i + 1) + ".webp");
        EXPECT_EQ(pack["stickers"][i]["emojis"], json::array({"😀", "🎉"}));
    }
    const ProbeResult tray =
        NativeStickerProbe().probe(fileNamed(files, "cat_moods/tray.png")->bytes);
    ASSERT_TRUE(tray.info);
    // The tray icon is scaled to 96 × 96 whatever the sticker size.
    EXPECT_EQ(tray.info->width, 96);
    EXPECT_EQ(tray.info->height, 96);

    const ManifestReadResult manifest =
        readManifest(std::string(files.back().bytes.begin(), files.back().bytes.end()));
    ASSERT_TRUE(manifest.manifest) << manifest.error;
    EXPECT_EQ(manifest.manifest->target, StickerTarget::whatsapp);
    // The manifest records each sticker's full path, its emoji, that it is still, its 512 × 512
    // size, and its byte count, which must equal the file actually written.
    EXPECT_EQ(manifest.manifest->stickers[0],
              (ManifestSticker{"cat_moods/01.webp",
                               {"😀", "🎉"},
                               false,
                               512,
                               512,
                               int64_t(fileNamed(files, "cat_moods/01.webp")->bytes.size())}));
}

TEST(PackWriter, WritesAnimatedStickersInThePacksAnimatedFormat) {
    const PackFiles telegram = makePack(StickerTarget::telegram, {still(1), moving({200, 200})});
    // Telegram keeps the still as PNG and writes the moving sticker as WebM.
    EXPECT_EQ(pathsOf(telegram), (std::vector<std::string>{"01.png", "02.webm", "pack.json"}));
    const PackFiles signal = makePack(StickerTarget::signal, {moving({100, 100})});
    // Signal writes an animated sticker as APNG under a .png name, and adds a cover.png.
    EXPECT_EQ(pathsOf(signal), (std::vector<std::string>{"01.png", "cover.png", "pack.json"}));
    // The name says .png, so the probe checks that the bytes really are animated PNG.
    EXPECT_EQ(NativeStickerProbe().probe(signal[0].bytes).info->format, StickerFormat::apng);
}

TEST(PackWriter, RefusesARequestThatBreaksThePackRules) {
    const struct {
        StickerTarget target;
        std::vector<platform::Animation> sprites;
        std::vector<std::string> emoji;
        std::string title;
        const char* error;
    } cases[] = {
        {StickerTarget::whatsapp,
         {still(1), still(2)},
         {"😀"},
         "T",
         "the pack: has 2 stickers; whatsapp packs have 3 to 30"},
        {StickerTarget::whatsapp,
         {still(1), still(2), moving({100, 100})},
         {"😀"},
         "T",
         "sticker 3 (s3): is animated but sticker 1 (s1) is not; a whatsapp pack is all still or "
         "all animated"},
        {StickerTarget::whatsapp,
         {still(1), still(2), still(3)},
         {"😀", "😀", "😀", "😀"},
         "T",
         "sticker 1 (s1): has 4 emoji; whatsapp stickers have 1 to 3"},
        {StickerTarget::signal,
         {still(1)},
         {},
         "T",
         "sticker 1 (s1): has 0 emoji; signal stickers have 1"},
        {StickerTarget::telegram, {still(1)}, {"a"}, "T", "sticker 1 (s1): 'a' is not one emoji"},
        {StickerTarget::telegram,
         {still(1)},
         {"😀"},
         std::string(65, 't'),
         "the pack: the title has 65 characters; at most 64 are allowed"},
        {StickerTarget::telegram, {still(1)}, {"😀"}, "", "the pack: the title is empty"},
    };
    for (const auto& c : cases) {
        // The expected error text doubles as the trace label, so a failure names its case.
        SCOPED_TRACE(c.error);
        PackRequest request{c.target, c.title, "A", {}, std::nullopt};
        for (size_t i = 0; i < c.sprites.size(); ++i)
            request.stickers.push_back({c.sprites[i], c.emoji, "s" + std::to_string(i + 1)});
        // Only the first error is compared, and each request breaks exactly one rule, so the
        // expected text is exact.
        EXPECT_EQ(buildPack(request, NativeStickerEncoder()).error, c.error);
    }
}
