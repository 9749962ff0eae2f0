/*
 * Produces the problems found in a pack's own data, for both the check of finished packs and the
 * check of pack requests. Each helper appends to the caller's list rather than returning one, and
 * throughout, a maximum of 0 means no upper limit.
 */
#include "stickers/PackRules.h"

#include "stickers/Emoji.h"

namespace dotloom::stickers {

namespace {

// Phrases a count range for messages: (1,0) gives "at least 1", (3,3) gives "3", and (3,30) gives
// "3 to 30".
std::string rangeText(int low, int high) {
    if (high == 0) return "at least " + std::to_string(low);
    if (low == high) return std::to_string(low);
    return std::to_string(low) + " to " + std::to_string(high);
}

// A high of 0 leaves the range open above; low always applies.
bool inRange(size_t count, int low, int high) {
    return count >= size_t(low) && (high == 0 || count <= size_t(high));
}

} // namespace

void checkStickerCount(size_t count, const StickerRules& rules, const std::string& file,
                       PackProblems& problems) {
    const PackRules& pack = rules.pack;
    if (!inRange(count, pack.minStickers, pack.maxStickers))
        problems.push_back({file, "count",
                            "has " + std::to_string(count) + " stickers; " +
                                std::string(rawValue(rules.target)) + " packs have " +
                                rangeText(pack.minStickers, pack.maxStickers)});
}

void checkEmoji(const std::vector<std::string>& emoji, const StickerRules& rules,
                const std::string& file, PackProblems& problems) {
    // The first text that isn't exactly one emoji ends the check, so a list that is already
    // malformed does not also get a count problem.
    for (const std::string& one : emoji) {
        const auto split = splitEmoji(one);
        if (!split || split->size() != 1) {
            problems.push_back({file, "emoji", "'" + one + "' is not one emoji"});
            return;
        }
    }
    const PackRules& pack = rules.pack;
    // An empty list is a problem only when the target's minimum is above zero.
    if (!inRange(emoji.size(), pack.minEmoji, pack.maxEmoji))
        problems.push_back({file, "emoji",
                            "has " + std::to_string(emoji.size()) + " emoji; " +
                                std::string(rawValue(rules.target)) + " stickers have " +
                                rangeText(pack.minEmoji, pack.maxEmoji)});
}

void checkName(const std::string& text, int maxLength, const std::string& rule,
               const std::string& label, const std::string& file, PackProblems& problems) {
    // The length counts characters, not bytes; an absent count means the text isn't valid UTF-8.
    const std::optional<size_t> length = characterCount(text);
    if (!length)
        problems.push_back({file, rule, "the " + label + " is not UTF-8 text"});
    else if (*length == 0)
        problems.push_back({file, rule, "the " + label + " is empty"});
    else if (maxLength && *length > size_t(maxLength))
        problems.push_back({file, rule,
                            "the " + label + " has " + std::to_string(*length) +
                                " characters; at most " + std::to_string(maxLength) +
                                " are allowed"});
}

} // namespace dotloom::stickers
