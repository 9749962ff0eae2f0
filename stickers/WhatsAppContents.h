#pragma once

#include "stickers/PackFile.h"
#include "stickers/PackProblem.h"
#include "stickers/StickerProbe.h"
#include "stickers/StickerRules.h"

#include <string>
#include <vector>

// contents.json, the pack layout WhatsApp's sticker apps read: at the top of the
// pack, naming a folder (the pack's identifier) that holds the tray icon and the
// stickers.
namespace dotloom::stickers {

inline constexpr const char* whatsAppContentsName = "contents.json";

struct WhatsAppSticker {
    std::string imageFile;
    std::vector<std::string> emojis;
};

struct WhatsAppPack {
    std::string identifier, name, publisher, trayImageFile;
    bool animated = false;
    std::vector<WhatsAppSticker> stickers;
};

// A pack identifier made from its title: lowercase letters, digits and '_'.
std::string whatsAppIdentifier(const std::string& title);

std::string writeWhatsAppContents(const WhatsAppPack& pack);

// Every rule of a WhatsApp pack: contents.json field by field, the tray icon,
// and each sticker it names.
PackProblems checkWhatsAppPack(const PackFiles& files, const StickerRules& rules,
                               const StickerProbe& probe);

} // namespace dotloom::stickers
