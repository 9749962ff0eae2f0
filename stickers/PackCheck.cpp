/*
 * Checks a whole pack against a target's rules: WhatsApp packs go to their own contents.json
 * check, and every other target is judged through Dotloom's pack.json. The manifest is found among
 * the pack's files, limited in size and parsed. Its target, sticker count, title and author are
 * checked, then each sticker it names is looked up, probed and compared with what the manifest
 * recorded, and last the cover, when the rules ask for one. Problems collect in one list, except
 * that a missing, oversized or unreadable pack.json ends the check with that single problem.
 */
#include "stickers/PackCheck.h"

#include "stickers/PackManifest.h"
#include "stickers/PackRules.h"
#include "stickers/StickerCheck.h"
#include "stickers/WhatsAppContents.h"

namespace dotloom::stickers {

namespace {

// pack.json is read as text of at most this many bytes.
constexpr size_t manifestMaxBytes = 1 << 20;

// The recorded facts must be the file's: a pack.json edited by hand, or a file
// replaced after the pack was made, would mislead whoever reads it.
void checkRecorded(const ManifestSticker& sticker, const PackFile& file,
                   const std::optional<StickerFileInfo>& info, PackProblems& problems) {
    // The byte count is always compared; the picture's size and animation only when the file was
    // read and has frames. An unreadable file has already been reported by checkStickerFile, so it
    // is not reported twice here. For example, a 512x512 still recorded as 512x512, not animated
    // and with its exact byte count, passes.
    const bool same = int64_t(file.bytes.size()) == sticker.bytes &&
                      (!info || info->frames == 0 ||
                       (info->width == sticker.width && info->height == sticker.height &&
                        info->animated() == sticker.animated));
    if (!same)
        problems.push_back(
            {file.path, "pack-json",
             "differs from what pack.json records of it (size, bytes or animation)"});
}

void checkStickers(const PackManifest& manifest, const PackFiles& files, const StickerRules& rules,
                   const StickerProbe& probe, PackProblems& problems) {
    for (const ManifestSticker& sticker : manifest.stickers) {
        // Emoji are checked even when the file is missing, so every problem of a sticker shows in
        // one pass.
        checkEmoji(sticker.emoji, rules, sticker.file, problems);
        const PackFile* file = findPackFile(files, sticker.file);
        if (!file) {
            problems.push_back({sticker.file, "missing", "is named in pack.json but missing"});
            // Without the file there is nothing to probe or compare, so this sticker's other
            // checks are skipped.
            continue;
        }
        // checkStickerFile fills this with what the probe read, or leaves it empty when the file
        // can't be read; checkRecorded relies on that.
        std::optional<StickerFileInfo> info;
        for (PackProblem& problem :
             checkStickerFile(sticker.file, file->bytes, rules, probe, &info))
            problems.push_back(std::move(problem));
        checkRecorded(sticker, *file, info, problems);
    }
}

void checkCover(const PackManifest& manifest, const PackFiles& files, const StickerRules& rules,
                const StickerProbe& probe, PackProblems& problems) {
    // An empty cover name is treated like a named file that is absent.
    const PackFile* cover = manifest.cover.empty() ? nullptr : findPackFile(files, manifest.cover);
    if (!cover) {
        problems.push_back({packManifestName, "cover",
                            std::string(rawValue(rules.target)) + " packs need a cover picture"});
        return;
    }
    for (PackProblem& problem : checkStickerFile(cover->path, cover->bytes, rules, probe))
        problems.push_back({problem.file, "cover", "the cover " + problem.message});
}

PackProblems checkManifestPack(const PackFiles& files, const StickerRules& rules,
                               const StickerProbe& probe) {
    const PackFile* file = findPackFile(files, packManifestName);
    if (!file) return {{packManifestName, "missing", "is missing"}};
    // Checked before the bytes are copied into a string and parsed, so the parser never sees more
    // than 1 MiB of text.
    if (file->bytes.size() > manifestMaxBytes)
        return {{packManifestName, "contents", "is too large"}};
    const ManifestReadResult read =
        readManifest(std::string(file->bytes.begin(), file->bytes.end()));
    if (!read.manifest) return {{packManifestName, "contents", read.error}};
    const PackManifest& manifest = *read.manifest;
    PackProblems problems;
    // A mismatched target is reported, but checking goes on with the given rules.
    if (manifest.target != rules.target)
        problems.push_back({packManifestName, "target",
                            "is a pack for " + std::string(rawValue(manifest.target)) + ", not " +
                                std::string(rawValue(rules.target))});
    checkStickerCount(manifest.stickers.size(), rules, packManifestName, problems);
    checkName(manifest.title, rules.pack.maxTitleLength, "title", "title", packManifestName,
              problems);
    checkName(manifest.author, rules.pack.maxAuthorLength, "author", "author", packManifestName,
              problems);
    checkStickers(manifest, files, rules, probe, problems);
    if (rules.pack.cover) checkCover(manifest, files, rules, probe, problems);
    return problems;
}

} // namespace

PackProblems checkPack(const PackFiles& files, const StickerRules& rules,
                       const StickerProbe& probe) {
    if (rules.target == StickerTarget::whatsapp) return checkWhatsAppPack(files, rules, probe);
    return checkManifestPack(files, rules, probe);
}

} // namespace dotloom::stickers
