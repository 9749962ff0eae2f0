#pragma once

#include "stickers/StickerTarget.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// pack.json: Dotloom's own description of a pack, in every pack it writes: the
// title, author and target, and for each sticker its file, emoji, whether it is
// animated, its size and its bytes.
namespace dotloom::stickers {

inline constexpr const char* packManifestName = "pack.json";

struct ManifestSticker {
    std::string file; // its path in the pack
    std::vector<std::string> emoji;
    bool animated = false;
    int64_t width = 0, height = 0;
    int64_t bytes = 0;

    bool operator==(const ManifestSticker&) const = default;
};

struct PackManifest {
    std::string title, author;
    StickerTarget target = StickerTarget::telegram;
    std::vector<ManifestSticker> stickers;
    std::string tray;  // the tray icon's file, when the pack has one
    std::string cover; // the cover's file, when the pack has one

    bool operator==(const PackManifest&) const = default;
};

std::string writeManifest(const PackManifest& manifest);

struct ManifestReadResult {
    std::optional<PackManifest> manifest;
    std::string error;
};

// Reads pack.json, naming the first field that is missing or of the wrong kind.
ManifestReadResult readManifest(const std::string& text);

} // namespace dotloom::stickers
