#pragma once

#include "stickers/PackProblem.h"
#include "stickers/PackWriter.h"
#include "stickers/StickerMaker.h"
#include "stickers/StickerProbe.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The Studio's stickers for the messengers: one sticker for the "Export for"
// dialog and a whole pack for the "Sticker pack" panel, made by the same code as
// the command's and checked by the same rules.
namespace dotloom {

// Every target's rules as JSON for the page: sizes, formats, limits, pack rules.
std::string stickerTargetsJson();

// One of a target's rules, as the dialog lists it with its mark: `ok` absent when
// the sticker could not be made far enough to judge it.
struct StickerRuleMark {
    std::string rule; // "size", "format", "bytes", "duration", "frames", "loop"
    std::string text; // what the rule asks, for people
    std::optional<bool> ok;
    std::string message; // why it fails
};

struct StudioSticker {
    stickers::StickerFile file; // empty bytes when refused
    std::string error;          // the refusal, for people
    std::vector<StickerRuleMark> marks;
};

// The sticker of `sprite` for `target` in the format `fileName`'s extension asks
// for, its file checked back through `probe`.
StudioSticker makeStudioSticker(const platform::Animation& sprite, stickers::StickerTarget target,
                                std::string_view fileName, const stickers::StickerEncoder& encoder,
                                const stickers::StickerProbe& probe);
std::string stickerJson(const StudioSticker& sticker);

struct StudioPackSticker {
    platform::Animation sprite;
    std::string emoji; // as typed: "😀 🎉" or "😀,🎉"
};

struct StudioPackRequest {
    stickers::StickerTarget target = stickers::StickerTarget::whatsapp;
    std::string title, author;
    std::vector<StudioPackSticker> stickers;
};

struct StudioPack {
    stickers::PackFiles files; // empty when the pack could not be made
    std::string error;
    stickers::PackProblems problems; // the whole pack checked
};

// The pack in its target's layout, checked whole through `probe` as `dotloom pack
// check` does.
StudioPack makeStudioPack(const StudioPackRequest& request, const stickers::StickerEncoder& encoder,
                          const stickers::StickerProbe& probe);
// The error, problems and each file's path and size (the bytes go separately).
std::string packJson(const StudioPack& pack);

} // namespace dotloom
