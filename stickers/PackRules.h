#pragma once

#include "stickers/PackProblem.h"
#include "stickers/StickerRules.h"

#include <string>
#include <vector>

// The rules a pack's own data must keep (not its pictures'): how many stickers,
// emoji a sticker, the title's and author's length.
namespace dotloom::stickers {

// The sticker count against the target's, as problems about `file` (the pack's
// description file).
void checkStickerCount(size_t count, const StickerRules& rules, const std::string& file,
                       PackProblems& problems);

// Each emoji must be one, and their count within the target's range.
void checkEmoji(const std::vector<std::string>& emoji, const StickerRules& rules,
                const std::string& file, PackProblems& problems);

// The title ("title" rule) or author ("author" rule): present, UTF-8 and within
// the target's length. `label` names the field as the target calls it.
void checkName(const std::string& text, int maxLength, const std::string& rule,
               const std::string& label, const std::string& file, PackProblems& problems);

} // namespace dotloom::stickers
