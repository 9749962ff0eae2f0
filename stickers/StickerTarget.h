#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace dotloom::stickers {

// The messengers (and their kinds of sticker) Dotloom makes stickers for.
enum class StickerTarget {
    telegram,
    telegramEmoji,
    whatsapp,
    signal,
    discord,
    discordEmoji,
    slack
};

// "telegram", "telegram-emoji", "whatsapp", "signal", "discord", "discord-emoji", "slack".
std::string_view rawValue(StickerTarget target);
std::optional<StickerTarget> targetFromRaw(std::string_view raw);
std::span<const StickerTarget> allTargets();

} // namespace dotloom::stickers
