/*
 * Splits text typed as emoji into whole emoji clusters, and counts code points. Both public
 * functions first decode the text strictly from UTF-8 into code points, and give nothing for
 * invalid UTF-8. splitEmoji skips spaces and tabs and has takeEmoji consume one cluster at a time
 * from a shared index. takeEmoji re-encodes the consumed code points, so each result is the exact
 * input slice. Anything that does not begin an emoji fails the whole text.
 */
#include "stickers/Emoji.h"

namespace dotloom::stickers {

namespace {

constexpr char32_t zeroWidthJoiner = 0x200D;
constexpr char32_t keycap = 0x20E3;

// Rejects bad lead bytes, truncated sequences, bad continuation bytes, overlong forms, values
// above U+10FFFF and surrogates.
std::optional<std::vector<char32_t>> decodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = uint8_t(text[i]);
        // The lead byte's high bits give the length: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx
        // gives 3 and 11110xxx gives 4. A stray continuation byte (10xxxxxx) or a byte from 0xF8
        // up gives 0.
        const int length = lead < 0x80         ? 1
                           : (lead >> 5) == 6  ? 2
                           : (lead >> 4) == 14 ? 3
                           : (lead >> 3) == 30 ? 4
                                               : 0;
        if (length == 0 || i + size_t(length) > text.size()) return std::nullopt;
        // 0x7F >> length keeps the lead byte's payload bits: 0x1F for length 2, 0x0F for 3 and
        // 0x07 for 4.
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = uint8_t(text[i + size_t(k)]);
            if ((next >> 6) != 2) return std::nullopt;
            cp = (cp << 6) | (next & 0x3F);
        }
        static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Overlong forms are refused here. For example, C0 80 decodes to 0, which is below the
        // 0x80 minimum for two bytes.
        if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        out.push_back(cp);
        i += size_t(length);
    }
    return out;
}

// Inverts decodeUtf8 and is only given code points it produced. U+1F600 becomes F0 9F 98 80.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

bool isRegionalIndicator(char32_t cp) {
    return cp >= 0x1F1E6 && cp <= 0x1F1FF;
}

// What may follow an emoji within it: variation selectors, skin tones, the
// keycap mark and the tag letters of subdivision flags.
bool isModifier(char32_t cp) {
    return cp == 0xFE0F || cp == 0xFE0E || (cp >= 0x1F3FB && cp <= 0x1F3FF) || cp == keycap ||
           (cp >= 0xE0020 && cp <= 0xE007F);
}

// The blocks emoji are drawn from, and the few older symbols that are emoji.
bool isEmojiBase(char32_t cp) {
    static constexpr char32_t ranges[][2] = {
        {0x1F000, 0x1FAFF}, {0x2600, 0x27BF}, {0x2300, 0x23FF}, {0x2B00, 0x2BFF}, {0x2190, 0x21FF},
        {0x2900, 0x297F},   {0x25A0, 0x25FF}, {0x3030, 0x3030}, {0x303D, 0x303D}, {0x3297, 0x3297},
        {0x3299, 0x3299},   {0x00A9, 0x00A9}, {0x00AE, 0x00AE}, {0x203C, 0x203C}, {0x2049, 0x2049},
        {0x2122, 0x2122},   {0x2139, 0x2139}, {0x24C2, 0x24C2}};
    for (const auto& range : ranges)
        if (cp >= range[0] && cp <= range[1]) return true;
    return false;
}

bool isKeycapBase(char32_t cp) {
    return (cp >= '0' && cp <= '9') || cp == '#' || cp == '*';
}

bool isSpace(char32_t cp) {
    return cp == ' ' || cp == '\t';
}

// One emoji from `at`, or absent when what starts there is not one.
std::optional<std::string> takeEmoji(const std::vector<char32_t>& cps, size_t& at) {
    // `at` must be inside `cps`, and it is left just past the cluster. A cluster starts with a
    // pair of regional indicators (a flag), a keycap base with an optional FE0F and a required
    // U+20E3, or an emoji base. Modifiers and ZWJ-joined bases may follow. For example, '1' FE0F
    // 20E3 is one emoji, while '1' alone is refused.
    const size_t start = at;
    const char32_t first = cps[at++];
    if (isRegionalIndicator(first)) {
        // Three indicators in a row take the first two as a flag, and the third then needs a
        // partner of its own.
        if (at == cps.size() || !isRegionalIndicator(cps[at])) return std::nullopt;
        ++at;
    } else if (isKeycapBase(first)) {
        if (at < cps.size() && cps[at] == 0xFE0F) ++at;
        if (at == cps.size() || cps[at++] != keycap) return std::nullopt;
    } else if (!isEmojiBase(first)) {
        return std::nullopt;
    }
    for (;;) {
        while (at < cps.size() && isModifier(cps[at]))
            ++at;
        // A joiner counts only when an emoji base follows it. A trailing joiner ends the cluster,
        // and the next call refuses it because U+200D is no base.
        if (at + 1 < cps.size() && cps[at] == zeroWidthJoiner && isEmojiBase(cps[at + 1]))
            at += 2;
        else
            break;
    }
    std::string emoji;
    for (size_t i = start; i < at; ++i)
        appendUtf8(emoji, cps[i]);
    return emoji;
}

} // namespace

std::optional<std::vector<std::string>> splitEmoji(std::string_view text) {
    const std::optional<std::vector<char32_t>> cps = decodeUtf8(text);
    if (!cps) return std::nullopt;
    std::vector<std::string> emoji;
    for (size_t at = 0; at < cps->size();) {
        // Spaces only separate emoji and never fall inside one.
        if (isSpace((*cps)[at])) {
            ++at;
            continue;
        }
        std::optional<std::string> one = takeEmoji(*cps, at);
        if (!one) return std::nullopt;
        emoji.push_back(std::move(*one));
    }
    return emoji;
}

// Counts code points, not clusters, so one emoji made of several code points counts as several.
std::optional<size_t> characterCount(std::string_view text) {
    const auto cps = decodeUtf8(text);
    if (!cps) return std::nullopt;
    return cps->size();
}

} // namespace dotloom::stickers
