#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Emoji as people type them: each emoji is one or more code points (a skin tone,
// a variation selector, a keycap, people joined into a family, a flag's two
// letters), so they are counted as whole clusters, never as code points.
namespace dotloom::stickers {

// The emoji in `text`, spaces between them ignored; absent when `text` is not
// UTF-8 or holds anything but emoji and spaces.
std::optional<std::vector<std::string>> splitEmoji(std::string_view text);

// Characters (code points) in UTF-8 text, or absent when it is not UTF-8.
std::optional<size_t> characterCount(std::string_view text);

} // namespace dotloom::stickers
