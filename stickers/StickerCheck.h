#pragma once

#include "stickers/PackProblem.h"
#include "stickers/StickerProbe.h"
#include "stickers/StickerRules.h"

#include <span>
#include <string_view>

// Every rule of a target checked on one sticker file.
namespace dotloom::stickers {

// The shortest frame `rules` allow, in ms: their own minimum or their frame rate's.
int shortestFrameAllowedMs(const AnimationRules& rules);

// The broken rules of the file `name` holding `bytes` as a sticker for `rules`'
// target. `info`, when given, receives what the file is (when it can be read).
PackProblems checkStickerFile(std::string_view name, std::span<const uint8_t> bytes,
                              const StickerRules& rules, const StickerProbe& probe,
                              std::optional<StickerFileInfo>* info = nullptr);

} // namespace dotloom::stickers
