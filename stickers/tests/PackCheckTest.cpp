/*
 * Checks whole sticker packs for every target. A valid pack is built once per target through the
 * real pack writer and encoders, and each test case edits a copy to break exactly one rule. The
 * case then looks for that file, rule id and message among the problems checkPack reports. The
 * helpers rewrite pack files in place: they swap bytes, edit JSON, remove files and reset the APNG
 * play count.
 */
#include "stickers/PackCheck.h"
#include "platform/animation/Apng.h"
#include "platform/animation/PngChunks.h"
#include "platform/gif/Gif.h"
#include "platform/webm/Webm.h"
#include "platform/webp/Webp.h"
#include "stickers/StickerFitting.h"
#include "stickers/tests/PackFixtures.h"

#include <map>

using namespace dotloom::stickers;
using namespace dotloom::stickers::test;
using nlohmann::json;

namespace {

platform::Animation fitted(const platform::Animation& sprite, StickerTarget target) {
    // The fit is assumed to succeed, because the result is dereferenced without a check.
    return *fitSticker(sprite, stickerRules(target)).animation;
}

// Builds a WebP of side × side pixels of random noise. Noise compresses poorly, so the file stays
// large; at side 512 it is used as an over-100 KB sticker.
std::vector<uint8_t> noiseWebp(int64_t side) {
    std::vector<uint8_t> bgra;
    for (uint32_t i = 0, seed = 7; i < side * side; ++i) {
        // A linear congruential step seeded with 7, so the noise is the same on every run. Three
        // bytes of each state fill blue, green and red, and alpha is always 255.
        seed = seed * 1103515245 + 12345;
        bgra.insert(bgra.end(),
                    {uint8_t(seed >> 8), uint8_t(seed >> 16), uint8_t(seed >> 24), 255});
    }
    return platform::encodeWebp(*platform::Image::make(side, side, bgra)).bytes;
}

// The animated PNG with its play count set to `plays`.
std::vector<uint8_t> withPlays(const std::vector<uint8_t>& apng, uint32_t plays) {
    std::vector<uint8_t> out;
    platform::appendPngSignature(out);
    for (const platform::PngChunk& chunk : platform::parsePngChunks(apng).chunks) {
        std::vector<uint8_t> data(chunk.data.begin(), chunk.data.end());
        // The acTL data is the frame count followed by the play count, both big-endian 32-bit. The
        // code keeps the first 4 bytes and appends the new play count. A play count of 0 means
        // looping forever, so 1 makes it play once.
        if (chunk.type == "acTL") {
            data.resize(4);
            platform::appendBigEndian32(data, plays);
        }
        platform::appendPngChunk(out, chunk.type.c_str(), data);
    }
    return out;
}

std::vector<uint8_t> replaced(std::vector<uint8_t> bytes, const std::string& from,
                              const std::string& to) {
    const auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
    EXPECT_NE(at, bytes.end());
    // Overwrites the first match in place, so the file keeps its length only when `to` is as long
    // as `from`, as with "V_VP9" and "V_VP8".
    std::copy(to.begin(), to.end(), at);
    return bytes;
}

struct BadPack {
    const char* name;
    StickerTarget target;
    std::function<void(PackFiles&)> damage;
    // Matched against the reported problems on file and rule, and on message only when the message
    // is non-empty.
    PackProblem want; // one of the problems found
};

PackFiles makeGoodPack(StickerTarget target) {
    switch (target) {
    case StickerTarget::whatsapp:
        // WhatsApp packs need 3 to 30 stickers and must be all still or all animated, so the valid
        // pack has three stills.
        return makePack(target, {still(1), still(2), still(3)});
    case StickerTarget::telegram:
        // Frames of 200 and 300 ms stay within Telegram's limits: at most 30 frames a second and
        // 3000 ms in total.
        return makePack(target, {still(1), moving({200, 300})});
    default:
        return makePack(target, {still(1), moving({100, 100})});
    }
}

// Made once a target: each case damages its own copy.
PackFiles goodPack(StickerTarget target) {
    // The map is keyed by target and fills on first use. The function returns a copy, so a case
    // that damages its pack never changes the cached one.
    static std::map<StickerTarget, PackFiles> made;
    if (!made.count(target)) made[target] = makeGoodPack(target);
    return made[target];
}

void setFile(PackFiles& files, const std::string& path, std::vector<uint8_t> bytes) {
    fileNamed(files, path)->bytes = std::move(bytes);
}

void removeFile(PackFiles& files, const std::string& path) {
    std::erase_if(files, [&](const PackFile& file) { return file.path == path; });
}

json& whatsAppPack(json& contents) {
    // The first pack in the "sticker_packs" list, which is the only pack the writer puts there.
    return contents["sticker_packs"][0];
}

} // namespace

TEST(PackCheck, PassesThePacksDotloomMakes) {
    // Every target's writer output must pass its own rules with no problems at all.
    for (StickerTarget target : allTargets()) {
        SCOPED_TRACE(std::string(rawValue(target)));
        EXPECT_EQ(checkPack(goodPack(target), stickerRules(target), NativeStickerProbe()),
                  PackProblems{});
    }
}

// Each pack breaks one rule; the check names the file and the rule.
TEST(PackCheck, CatchesEachBrokenRule) {
    // WhatsApp packs hold their stickers as WebP, hence the short name.
    const auto webp = StickerTarget::whatsapp;
    const auto tg = StickerTarget::telegram;
    const std::string contents = "contents.json";
    const BadPack packs[] = {
        {"no contents.json",
         webp,
         [&](PackFiles& f) { removeFile(f, contents); },
         {contents, "missing", "is missing"}},
        {"contents.json not JSON",
         webp,
         [&](PackFiles& f) { setFile(f, contents, {'{'}); },
         {contents, "contents", "has no \"sticker_packs\" list"}},
        {"two stickers",
         webp,
         [&](PackFiles& f) {
             editJson(f, contents, [](json& c) { whatsAppPack(c)["stickers"].erase(2); });
         },
         {contents, "count", "has 2 stickers; whatsapp packs have 3 to 30"}},
        {"four emoji",
         webp,
         [&](PackFiles& f) {
             editJson(f, contents, [](json& c) {
                 whatsAppPack(c)["stickers"][1]["emojis"] = {"😀", "🎉", "🐱", "🌈"};
             });
         },
         {"cat_moods/02.webp", "emoji", "has 4 emoji; whatsapp stickers have 1 to 3"}},
        {"text for an emoji",
         webp,
         [&](PackFiles& f) {
             editJson(f, contents,
                      [](json& c) { whatsAppPack(c)["stickers"][0]["emojis"] = {"cat"}; });
         },
         {"cat_moods/01.webp", "emoji", "'cat' is not one emoji"}},
        {"long name",
         webp,
         [&](PackFiles& f) {
             editJson(f, contents,
                      [](json& c) { whatsAppPack(c)["name"] = std::string(129, 'n'); });
         },
         {contents, "title", "the name has 129 characters; at most 128 are allowed"}},
        {"no publisher",
         webp,
         [&](PackFiles& f) {
             editJson(f, contents, [](json& c) { whatsAppPack(c).erase("publisher"); });
         },
         {contents, "author", "the publisher is empty"}},
        {"bad identifier",
         webp,
         [&](PackFiles& f) {
             editJson(f, contents, [](json& c) { whatsAppPack(c)["identifier"] = "cat/moods"; });
         },
         {contents, "identifier",
          "the identifier 'cat/moods' is not 1-128 letters, digits, '_', '-', '.' or spaces"}},
        {"no animated flag",
         webp,
         [&](PackFiles& f) {
             editJson(f, contents, [](json& c) { whatsAppPack(c).erase("animated_sticker_pack"); });
         },
         {contents, "contents", "no \"animated_sticker_pack\" true or false"}},
        {"tray too big",
         webp,
         [&](PackFiles& f) {
             // A Discord-fitted sticker is 320 × 320, as the expected message states, so it stands
             // in for a tray icon that is far above 96 × 96.
             setFile(
                 f, "cat_moods/tray.png",
                 *platform::encodePng(*fitted(still(1), StickerTarget::discord).frames[0].image));
         },
         {"cat_moods/tray.png", "tray", "the tray icon is 320x320; it must be 96x96"}},
        {"no tray",
         webp,
         [&](PackFiles& f) { removeFile(f, "cat_moods/tray.png"); },
         {"cat_moods/tray.png", "tray", "the tray icon is missing"}},
        {"mixed",
         webp,
         [&](PackFiles& f) {
             // One animated sticker in a pack flagged still breaks the all-still-or-all-animated
             // rule.
             setFile(f, "cat_moods/02.webp",
                     platform::encodeAnimatedWebp(fitted(moving({100, 100}), webp)).bytes);
         },
         {"cat_moods/02.webp", "mixed",
          "is animated but \"animated_sticker_pack\" is false; a pack is all still or all "
          "animated"}},
        {"sticker missing",
         webp,
         [&](PackFiles& f) { removeFile(f, "cat_moods/03.webp"); },
         {"cat_moods/03.webp", "missing", "is named in contents.json but missing"}},
        {"wrong size",
         webp,
         [&](PackFiles& f) {
             setFile(f, "cat_moods/01.webp", platform::encodeWebp(*sprite(1, 500)).bytes);
         },
         {"cat_moods/01.webp", "size", "is 500x500; whatsapp stickers are 512x512"}},
        {"over 100 KB",
         webp,
         [&](PackFiles& f) { setFile(f, "cat_moods/01.webp", noiseWebp(512)); },
         {"cat_moods/01.webp", "bytes", ""}},
        {"PNG named .webp",
         webp,
         [&](PackFiles& f) {
             setFile(f, "cat_moods/01.webp",
                     *platform::encodePng(*fitted(still(1), webp).frames[0].image));
         },
         {"cat_moods/01.webp", "format", "is PNG; whatsapp takes still stickers as .webp files"}},
        {"unreadable",
         webp,
         [&](PackFiles& f) {
             setFile(f, "cat_moods/01.webp", {'R', 'I', 'F', 'F'});
         },
         {"cat_moods/01.webp", "readable", "cannot be read: not a PNG, GIF, WebP or WebM file"}},
        {"frames under 8 ms",
         webp,
         [&](PackFiles& f) {
             // All three stickers are replaced and the pack is flagged animated, so the mixed rule
             // is not broken and the 5 ms frame is the only fault.
             for (const char* name :
                  {"cat_moods/01.webp", "cat_moods/02.webp", "cat_moods/03.webp"})
                 setFile(f, name,
                         platform::encodeAnimatedWebp(fitted(moving({5, 100}), webp)).bytes);
             editJson(f, contents,
                      [](json& c) { whatsAppPack(c)["animated_sticker_pack"] = true; });
         },
         {"cat_moods/01.webp", "frame-duration",
          "has a frame of 5 ms; whatsapp allows frames of at least 8 ms"}},
        {"no pack.json",
         tg,
         [](PackFiles& f) { removeFile(f, "pack.json"); },
         {"pack.json", "missing", "is missing"}},
        {"another target",
         tg,
         [](PackFiles& f) { editJson(f, "pack.json", [](json& m) { m["target"] = "signal"; }); },
         {"pack.json", "target", "is a pack for signal, not telegram"}},
        {"no emoji",
         tg,
         [](PackFiles& f) {
             editJson(f, "pack.json", [](json& m) { m["stickers"][0]["emoji"] = json::array(); });
         },
         {"01.png", "emoji", "has 0 emoji; telegram stickers have 1 to 20"}},
        {"stale pack.json",
         tg,
         [](PackFiles& f) {
             editJson(f, "pack.json", [](json& m) { m["stickers"][0]["bytes"] = 1; });
         },
         {"01.png", "pack-json",
          "differs from what pack.json records of it (size, bytes or animation)"}},
        {"no side of 512",
         tg,
         [](PackFiles& f) { setFile(f, "01.png", *platform::encodePng(*sprite(1, 400))); },
         {"01.png", "size",
          "is 400x400; telegram stickers are 512 on one side, at most 512 on the other"}},
        {"over 3 s",
         tg,
         [](PackFiles& f) {
             // Frames of 1500 and 1600 ms last 3100 ms, which is 100 ms over Telegram's limit.
             setFile(
                 f, "02.webm",
                 platform::encodeWebm(fitted(moving({1500, 1600}), StickerTarget::telegram)).bytes);
         },
         {"02.webm", "duration", "lasts 3100 ms; telegram allows at most 3000 ms"}},
        {"60 frames a second",
         tg,
         [](PackFiles& f) {
             // A 17 ms frame is about 59 frames a second, well above the 30 allowed.
             setFile(f, "02.webm",
                     platform::encodeWebm(fitted(moving({17, 17}), StickerTarget::telegram)).bytes);
         },
         {"02.webm", "frame-rate",
          "has a frame of 17 ms; telegram allows at most 30 frames a second"}},
        {"VP8",
         tg,
         [](PackFiles& f) {
             // Only the codec name in the WebM header changes, so the probe reports a codec it
             // does not decode, and the check names it.
             setFile(f, "02.webm", replaced(fileNamed(f, "02.webm")->bytes, "V_VP9", "V_VP8"));
         },
         {"02.webm", "codec", "is V_VP8 video; telegram needs VP9"}},
        {"animated GIF",
         tg,
         [](PackFiles& f) {
             setFile(
                 f, "02.webm",
                 platform::encodeGif(fitted(moving({100, 100}), StickerTarget::telegram)).bytes);
         },
         {"02.webm", "format", "is animated GIF; telegram takes animated stickers as .webm files"}},
        {"no cover",
         StickerTarget::signal,
         [](PackFiles& f) { removeFile(f, "cover.png"); },
         {"pack.json", "cover", "signal packs need a cover picture"}},
        {"plays once",
         StickerTarget::signal,
         [](PackFiles& f) { setFile(f, "02.png", withPlays(fileNamed(f, "02.png")->bytes, 1)); },
         {"02.png", "loop", "does not loop forever; signal stickers do"}},
        {"over 5 s",
         StickerTarget::discord,
         [](PackFiles& f) {
             // Two frames of 3000 ms last 6000 ms, against Discord's limit of 5000 ms.
             setFile(
                 f, "02.png",
                 platform::encodeApng(fitted(moving({3000, 3000}), StickerTarget::discord)).bytes);
         },
         {"02.png", "duration", "lasts 6000 ms; discord allows at most 5000 ms"}},
        {"too few",
         StickerTarget::slack,
         [](PackFiles& f) {
             editJson(f, "pack.json", [](json& m) { m["stickers"] = json::array(); });
         },
         {"pack.json", "count", "has 0 stickers; slack packs have at least 1"}},
    };
    for (const BadPack& bad : packs) {
        SCOPED_TRACE(bad.name);
        PackFiles files = goodPack(bad.target);
        bad.damage(files);
        const PackProblems problems =
            checkPack(files, stickerRules(bad.target), NativeStickerProbe());
        // Other problems may be reported too; a case passes when the one it expects is among them.
        const bool found = std::any_of(problems.begin(), problems.end(), [&](const PackProblem& p) {
            return p.file == bad.want.file && p.rule == bad.want.rule &&
                   (bad.want.message.empty() || p.message == bad.want.message);
        });
        // On failure, every problem found is listed, one per line, to show what the check saw
        // instead.
        EXPECT_TRUE(found) << [&] {
            std::string all;
            for (const PackProblem& p : problems)
                all += p.file + " [" + p.rule + "] " + p.message + "\n";
            return all;
        }();
    }
}
