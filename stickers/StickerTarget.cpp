/*
 * Maps each target to and from the short name used for it in text, through one fixed list of
 * targets and a parallel list of names.
 */
#include "stickers/StickerTarget.h"

#include <array>

namespace dotloom::stickers {

namespace {

constexpr std::array targets{StickerTarget::telegram, StickerTarget::telegramEmoji,
                             StickerTarget::whatsapp, StickerTarget::signal,
                             StickerTarget::discord,  StickerTarget::discordEmoji,
                             StickerTarget::slack};
// Indexed by the enum's value, so both lists must keep the enum's declaration order.
constexpr std::array<std::string_view, targets.size()> names{
    "telegram", "telegram-emoji", "whatsapp", "signal", "discord", "discord-emoji", "slack"};

} // namespace

std::string_view rawValue(StickerTarget target) {
    return names[size_t(target)];
}

std::optional<StickerTarget> targetFromRaw(std::string_view raw) {
    for (StickerTarget target : targets)
        if (rawValue(target) == raw) return target;
    return std::nullopt;
}

std::span<const StickerTarget> allTargets() {
    return targets;
}

} // namespace dotloom::stickers
