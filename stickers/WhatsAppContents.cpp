/*
 * Writes and checks the contents file that describes a WhatsApp sticker pack.
 * writeWhatsAppContents emits one pack with its stickers. checkWhatsAppPack runs a WhatsAppChecker
 * that parses the file and walks each pack and each sticker. It resolves names against the pack's
 * files as identifier + "/" + file name and collects problems as it goes. whatsAppIdentifier
 * derives from a title an identifier that meets the checker's identifier rule.
 */
#include "stickers/WhatsAppContents.h"

#include "stickers/JsonFields.h"
#include "stickers/PackRules.h"
#include "stickers/StickerCheck.h"
#include "stickers/StickerMaker.h"

namespace dotloom::stickers {

namespace {

using json::Json;

constexpr size_t identifierMaxLength = 128;
// The sample apps' rule for identifiers.
bool isIdentifierCharacter(char c) {
    // Allows ASCII letters and digits plus '_', '-', '.' and space, so any other byte, including
    // UTF-8, fails.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == ' ';
}

class WhatsAppChecker {
  public:
    WhatsAppChecker(const PackFiles& files, const StickerRules& rules, const StickerProbe& probe)
        : files_(files), rules_(rules), probe_(probe) {}

    // A missing or unparseable contents file, or one without a non-empty "sticker_packs" array,
    // yields that single problem, and nothing else is checked.
    PackProblems run() {
        const PackFile* contents = findPackFile(files_, whatsAppContentsName);
        if (!contents) return {{whatsAppContentsName, "missing", "is missing"}};
        const std::optional<Json> parsed =
            json::parse(std::string(contents->bytes.begin(), contents->bytes.end()));
        const Json* packs = parsed ? json::field(*parsed, "sticker_packs") : nullptr;
        if (!packs || !packs->is_array() || packs->empty())
            return {{whatsAppContentsName, "contents", "has no \"sticker_packs\" list"}};
        for (const Json& pack : *packs)
            checkPack(pack);
        // Moves the collected problems out, so each checker runs once, and checkWhatsAppPack
        // builds a fresh one per call.
        return std::move(problems_);
    }

  private:
    const PackFiles& files_;
    const StickerRules& rules_;
    const StickerProbe& probe_;
    PackProblems problems_;

    void add(std::string file, std::string rule, std::string message) {
        problems_.push_back({std::move(file), std::move(rule), std::move(message)});
    }

    void contentsProblem(const std::string& message) {
        add(whatsAppContentsName, "contents", message);
    }

    void checkPack(const Json& pack) {
        const auto identifier = json::stringField(pack, "identifier");
        // Without an identifier the pack's folder is unknown, so none of its files are checked.
        if (!identifier) return contentsProblem("a pack has no \"identifier\"");
        checkIdentifier(*identifier);
        // A missing name or publisher is passed on as an empty string, for checkName to judge
        // against the limits.
        checkName(json::stringField(pack, "name").value_or(""), rules_.pack.maxTitleLength, "title",
                  "name", whatsAppContentsName, problems_);
        checkName(json::stringField(pack, "publisher").value_or(""), rules_.pack.maxAuthorLength,
                  "author", "publisher", whatsAppContentsName, problems_);
        const std::string folder = *identifier + "/";
        const auto tray = json::stringField(pack, "tray_image_file");
        if (!tray)
            contentsProblem("no \"tray_image_file\"");
        else
            checkTray(folder + *tray);
        const auto animated = json::boolField(pack, "animated_sticker_pack");
        // The missing flag is reported, but the stickers are still checked, compared as if the
        // pack were still.
        if (!animated) contentsProblem("no \"animated_sticker_pack\" true or false");
        const Json* stickers = json::field(pack, "stickers");
        if (!stickers || !stickers->is_array()) return contentsProblem("no \"stickers\" list");
        checkStickerCount(stickers->size(), rules_, whatsAppContentsName, problems_);
        for (const Json& sticker : *stickers)
            checkSticker(sticker, folder, animated.value_or(false));
    }

    // Rejects an empty identifier, one over 128 characters, or one with any character outside the
    // set above: "my pack" passes and "my/pack" does not.
    void checkIdentifier(const std::string& identifier) {
        bool ok = !identifier.empty() && identifier.size() <= identifierMaxLength;
        for (char c : identifier)
            ok = ok && isIdentifierCharacter(c);
        if (!ok)
            add(whatsAppContentsName, "identifier",
                "the identifier '" + identifier +
                    "' is not 1-128 letters, digits, '_', '-', '.' or spaces");
    }

    void checkTray(const std::string& path) {
        const PackFile* file = findPackFile(files_, path);
        if (!file) return add(path, "tray", "the tray icon is missing");
        const ProbeResult probed = probe_.probe(file->bytes);
        const int64_t side = rules_.pack.traySide;
        // A file the probe cannot read, or any format but PNG, stops here. Past this point the
        // size and byte checks can both report.
        if (!probed.info || probed.info->format != StickerFormat::png)
            return add(path, "tray", "the tray icon is not a PNG");
        if (probed.info->width != side || probed.info->height != side)
            add(path, "tray",
                "the tray icon is " + std::to_string(probed.info->width) + "x" +
                    std::to_string(probed.info->height) + "; it must be " + std::to_string(side) +
                    "x" + std::to_string(side));
        if (int64_t(file->bytes.size()) > rules_.pack.trayBytes.bytes)
            add(path, "tray",
                "the tray icon is " + overLimitMessage(file->bytes.size(), rawValue(rules_.target),
                                                       rules_.pack.trayBytes));
    }

    void checkSticker(const Json& sticker, const std::string& folder, bool packAnimated) {
        const auto image = json::stringField(sticker, "image_file");
        const auto emojis = json::stringsField(sticker, "emojis");
        // With no image file there is no path, so the sticker is skipped. Emoji are checked before
        // the file is looked up, so a missing file still gets its emoji problems.
        if (!image) return contentsProblem("a sticker has no \"image_file\"");
        const std::string path = folder + *image;
        if (!emojis)
            contentsProblem(*image + " has no \"emojis\" list");
        else
            checkEmoji(*emojis, rules_, path, problems_);
        const PackFile* file = findPackFile(files_, path);
        if (!file) return add(path, "missing", "is named in contents.json but missing");
        std::optional<StickerFileInfo> info;
        // checkStickerFile fills `info` through the pointer, and its problems are appended in the
        // order returned.
        for (PackProblem& problem : checkStickerFile(path, file->bytes, rules_, probe_, &info))
            problems_.push_back(std::move(problem));
        // Runs only when `info` was filled. A file with several frames counts as animated, as does
        // any animated format with one frame.
        if (info && info->animated() != packAnimated)
            add(path, "mixed",
                std::string(info->animated() ? "is animated" : "is still") +
                    " but \"animated_sticker_pack\" is " + (packAnimated ? "true" : "false") +
                    "; a pack is all still or all animated");
    }
};

} // namespace

// Lowercases ASCII letters, keeps letters and digits, and turns each run of other characters into
// one '_', with none at the start. It stops once 64 characters are built and drops trailing '_'s:
// "My Cool Pack!" gives "my_cool_pack". A title with no letters or digits gives "dotloom_pack".
std::string whatsAppIdentifier(const std::string& title) {
    std::string identifier;
    for (char c : title) {
        const char lower = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        const bool keep = (lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9');
        if (keep)
            identifier += lower;
        else if (!identifier.empty() && identifier.back() != '_')
            identifier += '_';
        // The length is checked after each append, so the cut can leave a trailing '_' for the
        // loop below to remove.
        if (identifier.size() == 64) break;
    }
    while (!identifier.empty() && identifier.back() == '_')
        identifier.pop_back();
    return identifier.empty() ? "dotloom_pack" : identifier;
}

std::string writeWhatsAppContents(const WhatsAppPack& pack) {
    json::OrderedJson stickers = json::OrderedJson::array();
    for (const WhatsAppSticker& sticker : pack.stickers)
        stickers.push_back({{"image_file", sticker.imageFile}, {"emojis", sticker.emojis}});
    // Fields not taken from `pack` get fixed values: empty links and email, image_data_version "1"
    // and avoid_cache false.
    const json::OrderedJson packJson = {{"identifier", pack.identifier},
                                        {"name", pack.name},
                                        {"publisher", pack.publisher},
                                        {"tray_image_file", pack.trayImageFile},
                                        {"image_data_version", "1"},
                                        {"avoid_cache", false},
                                        {"publisher_email", ""},
                                        {"publisher_website", ""},
                                        {"privacy_policy_website", ""},
                                        {"license_agreement_website", ""},
                                        {"animated_sticker_pack", pack.animated},
                                        {"stickers", stickers}};
    // "sticker_packs" always holds a single pack here, though the checker accepts several.
    const json::OrderedJson contents = {{"android_play_store_link", ""},
                                        {"ios_app_store_link", ""},
                                        {"sticker_packs", json::OrderedJson::array({packJson})}};
    return json::print(contents);
}

PackProblems checkWhatsAppPack(const PackFiles& files, const StickerRules& rules,
                               const StickerProbe& probe) {
    return WhatsAppChecker(files, rules, probe).run();
}

} // namespace dotloom::stickers
