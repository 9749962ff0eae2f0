#pragma once

#include "platform/animation/Animation.h"
#include "stickers/PackFile.h"
#include "stickers/PackManifest.h"
#include "stickers/StickerEncoder.h"
#include "stickers/StickerRules.h"

#include <optional>
#include <string>
#include <vector>

// A whole sticker pack in the target's layout, as files: every sticker made for
// the target, Dotloom's pack.json, and the target's own pieces (WhatsApp's
// contents.json and tray icon, Signal's cover).
namespace dotloom::stickers {

struct PackSticker {
    platform::Animation sprite; // one frame: a still
    std::vector<std::string> emoji;
    std::string name; // where it came from, for messages
};

struct PackRequest {
    StickerTarget target = StickerTarget::whatsapp;
    std::string title, author;
    std::vector<PackSticker> stickers;
    // The picture for the tray icon or cover (its first frame); the first
    // sticker's when absent.
    std::optional<platform::Animation> tray;
};

// Why the request breaks the target's pack rules (counts, emoji, title and
// author, a mix of still and animated stickers), each as one problem naming the
// sticker; empty when it keeps them. Checked before anything is encoded.
std::vector<std::string> packRequestProblems(const PackRequest& request);

struct PackResult {
    PackFiles files; // in the order they belong in an archive
    PackManifest manifest;
    std::string error; // empty on success
};

PackResult buildPack(const PackRequest& request, const StickerEncoder& encoder);

} // namespace dotloom::stickers
