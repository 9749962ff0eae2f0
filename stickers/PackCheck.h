#pragma once

#include "stickers/PackFile.h"
#include "stickers/PackProblem.h"
#include "stickers/StickerProbe.h"
#include "stickers/StickerRules.h"

// Every rule of a target checked on a whole pack: its own description
// (WhatsApp's contents.json, or Dotloom's pack.json for the others), its counts,
// emoji, names, tray icon or cover, and every sticker file.
namespace dotloom::stickers {

PackProblems checkPack(const PackFiles& files, const StickerRules& rules,
                       const StickerProbe& probe);

} // namespace dotloom::stickers
