/*
 * Turns a PackRequest into the files of a finished pack. buildPack first runs packRequestProblems
 * and stops at the first problem, before anything is encoded. Otherwise PackBuilder encodes each
 * sticker in order, then the tray icon and the cover when the target's rules ask for them,
 * recording every path in the manifest as it goes. pack.json is appended last from that manifest;
 * for WhatsApp, contents.json is put first and every file sits in a folder named by the title's
 * identifier. The first encoding failure stops the build, leaving the files made so far and an
 * error naming the sticker or picture.
 */
#include "stickers/PackWriter.h"

#include "stickers/PackRules.h"
#include "stickers/StickerFitting.h"
#include "stickers/StickerMaker.h"
#include "stickers/WhatsAppContents.h"

#include <cstdio>

namespace dotloom::stickers {

namespace {

// More than one frame counts as animated; a one-frame sprite is a still.
bool isAnimated(const PackSticker& sticker) {
    return sticker.sprite.frames.size() > 1;
}

std::string numberedName(size_t index, StickerFormat format) {
    char name[24];
    // Stickers are numbered from 1 with at least two digits, followed by the format's extension:
    // index 0 gives "01", index 11 gives "12".
    std::snprintf(name, sizeof name, "%02zu", index + 1);
    return name + std::string(formatExtension(format));
}

std::string stickerLabel(size_t index, const PackSticker& sticker) {
    // Used in messages: index 2 named "cat" gives "sticker 3 (cat)", and an unnamed one gives
    // "sticker 3".
    return "sticker " + std::to_string(index + 1) +
           (sticker.name.empty() ? std::string() : " (" + sticker.name + ")");
}

// The first frame of the tray picture (or of the first sticker) fitted to a box.
StickerFile pictureFile(const PackRequest& request, int64_t side, SizeRule rule,
                        const ByteLimit& limit, const StickerEncoder& encoder) {
    // When the request has no tray picture, the first sticker's sprite stands in.
    const platform::Animation& source = request.tray ? *request.tray : request.stickers[0].sprite;
    // Only the first frame is kept, as a one-frame animation, so the picture is always a still,
    // encoded as PNG.
    const platform::Animation still{{{source.frames.front().image, 0}}};
    FitResult fitted = fitAnimation(still, side, side, rule);
    if (!fitted.animation) {
        StickerFile refused;
        refused.error = fitted.error;
        return refused;
    }
    return encodeWithinLimit(*fitted.animation, StickerFormat::png, limit, rawValue(request.target),
                             encoder);
}

class PackBuilder {
  public:
    PackBuilder(const PackRequest& request, const StickerEncoder& encoder)
        : request_(request), rules_(stickerRules(request.target)), encoder_(encoder) {}

    PackResult build() {
        // The stickers, tray and cover start empty and are filled in as their files are made.
        result_.manifest = {request_.title, request_.author, request_.target, {}, {}, {}};
        // For WhatsApp every path gets the identifier folder as a prefix; contents() strips it
        // again.
        folder_ = request_.target == StickerTarget::whatsapp
                      ? whatsAppIdentifier(request_.title) + "/"
                      : std::string();
        for (size_t i = 0; i < request_.stickers.size(); ++i)
            if (!addSticker(i)) return std::move(result_);
        // A tray side of 0 means the target has no tray icon; otherwise the tray is fitted to an
        // exact square of that side.
        if (rules_.pack.traySide && !addPicture("tray.png", rules_.pack.traySide, SizeRule::exact,
                                                rules_.pack.trayBytes, result_.manifest.tray))
            return std::move(result_);
        // The cover uses the sticker width, size rule and still byte limit, so it is made the way
        // a still sticker is.
        if (rules_.pack.cover && !addPicture("cover.png", rules_.width, rules_.sizeRule,
                                             rules_.stillBytes, result_.manifest.cover))
            return std::move(result_);
        // pack.json is written after all the pictures, so it records their final paths and sizes.
        result_.files.push_back({packManifestName, bytesOf(writeManifest(result_.manifest))});
        if (request_.target == StickerTarget::whatsapp)
            result_.files.insert(
                result_.files.begin(),
                {whatsAppContentsName, bytesOf(writeWhatsAppContents(contents()))});
        return std::move(result_);
    }

  private:
    const PackRequest& request_;
    const StickerRules& rules_;
    const StickerEncoder& encoder_;
    std::string folder_;
    PackResult result_;

    static std::vector<uint8_t> bytesOf(const std::string& text) {
        return {text.begin(), text.end()};
    }

    bool addSticker(size_t index) {
        const PackSticker& sticker = request_.stickers[index];
        const bool animated = isAnimated(sticker);
        // Animated sprites take the target's animated format, and stills its still format.
        const StickerFormat format =
            animated ? *rules_.pack.animatedFormat : rules_.pack.stillFormat;
        StickerFile file = makeSticker(sticker.sprite, rules_, format, encoder_);
        if (!file.error.empty()) {
            result_.error = stickerLabel(index, sticker) + ": " + file.error;
            return false;
        }
        const std::string path = folder_ + numberedName(index, format);
        result_.manifest.stickers.push_back(
            {path, sticker.emoji, animated, file.width, file.height, int64_t(file.bytes.size())});
        result_.files.push_back({path, std::move(file.bytes)});
        return true;
    }

    bool addPicture(const std::string& name, int64_t side, SizeRule rule, const ByteLimit& limit,
                    std::string& recordedAs) {
        StickerFile file = pictureFile(request_, side, rule, limit, encoder_);
        if (!file.error.empty()) {
            // The picture is named by its file name up to the dot: "tray.png" gives "the tray:
            // ...".
            result_.error = "the " + name.substr(0, name.find('.')) + ": " + file.error;
            return false;
        }
        // This writes through the reference into the manifest's tray or cover field.
        recordedAs = folder_ + name;
        result_.files.push_back({recordedAs, std::move(file.bytes)});
        return true;
    }

    // contents.json names files inside the pack's folder.
    WhatsAppPack contents() const {
        const auto inFolder = [this](const std::string& path) {
            // Manifest paths start with folder_, so dropping its length leaves the name inside the
            // folder; with an empty folder the path is unchanged.
            return path.substr(folder_.size());
        };
        WhatsAppPack pack{whatsAppIdentifier(request_.title), request_.title, request_.author,
                          inFolder(result_.manifest.tray),    false,          {}};
        for (const ManifestSticker& sticker : result_.manifest.stickers) {
            // Each sticker overwrites the flag, so the pack ends with the last sticker's kind.
            // That kind matches all the stickers when the sameKind check held.
            pack.animated = sticker.animated;
            pack.stickers.push_back({inFolder(sticker.file), sticker.emoji});
        }
        return pack;
    }
};

} // namespace

std::vector<std::string> packRequestProblems(const PackRequest& request) {
    const StickerRules& rules = stickerRules(request.target);
    PackProblems problems;
    // Problems are filed under "the pack" or a sticker label, and become "file: message" lines at
    // the end.
    checkStickerCount(request.stickers.size(), rules, "the pack", problems);
    checkName(request.title, rules.pack.maxTitleLength, "title", "title", "the pack", problems);
    checkName(request.author, rules.pack.maxAuthorLength, "author", "author", "the pack", problems);
    for (size_t i = 0; i < request.stickers.size(); ++i)
        checkEmoji(request.stickers[i].emoji, rules, stickerLabel(i, request.stickers[i]),
                   problems);
    // Only the first sticker whose kind differs from the first sticker's is reported; the loop
    // stops there.
    if (rules.pack.sameKind)
        for (size_t i = 1; i < request.stickers.size(); ++i)
            if (isAnimated(request.stickers[i]) != isAnimated(request.stickers[0])) {
                problems.push_back(
                    {stickerLabel(i, request.stickers[i]), "mixed",
                     std::string(isAnimated(request.stickers[i]) ? "is animated" : "is still") +
                         " but " + stickerLabel(0, request.stickers[0]) + " is not; a " +
                         std::string(rawValue(request.target)) +
                         " pack is all still or all animated"});
                break;
            }
    std::vector<std::string> lines;
    for (const PackProblem& problem : problems)
        lines.push_back(problem.file + ": " + problem.message);
    return lines;
}

PackResult buildPack(const PackRequest& request, const StickerEncoder& encoder) {
    if (std::vector<std::string> problems = packRequestProblems(request); !problems.empty())
        return {{}, {}, problems.front()};
    return PackBuilder(request, encoder).build();
}

} // namespace dotloom::stickers
