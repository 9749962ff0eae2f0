/*
 * Line, word and number helpers shared by the format readers. Lines walks a string_view without
 * copying, so every line it returns is valid only as long as the original text. parseNumber and
 * parseRgb turn bad input into line-numbered errors. ColorList applies the colour limit as each
 * colour is added.
 */
#include "kit/palette/PaletteFileLines.h"

#include <charconv>

namespace dotloom::palettefile {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

} // namespace

std::optional<std::string_view> Lines::next() {
    if (done_) return std::nullopt;
    // A lone "\r" also ends a line, so old Mac line endings split correctly.
    const size_t end = rest_.find_first_of("\r\n");
    std::string_view line = rest_.substr(0, end);
    ++number_;
    if (end == std::string_view::npos) {
        done_ = true;
        // A final line ending is not the start of another line.
        if (line.empty() && number_ > 1) return std::nullopt;
        return trimmed(line);
    }
    // If "\r" is the last character, compare sees a one-character tail, so only that one character
    // is removed.
    const size_t endingLength = rest_.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    rest_.remove_prefix(end + endingLength);
    return trimmed(line);
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Blanks here include "\v" and "\f" as well as spaces and tabs. Runs of blanks produce no empty
// words.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        const size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

PaletteFileError lineError(int64_t line, const std::string& what) {
    return {"line " + std::to_string(line) + ": " + what, line};
}

std::optional<PaletteFileError> parseNumber(std::string_view word, int64_t line, int64_t low,
                                            int64_t high, int64_t& value) {
    const char* end = word.data() + word.size();
    // from_chars takes no leading "+" or spaces. "+5" and "12a" fail as not numbers, and "-1"
    // parses but is out of range.
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    const std::string quoted = "'" + std::string(word) + "'";
    // An empty word is caught explicitly, since from_chars reports it as invalid_argument.
    if (word.empty() || ptr != end || ec == std::errc::invalid_argument)
        return lineError(line, quoted + " is not a number");
    // A value too large for int64_t, such as "99999999999999999999", is reported as out of range
    // rather than as not a number.
    if (ec == std::errc::result_out_of_range || value < low || value > high)
        return lineError(line, quoted + " is out of range (" + std::to_string(low) + " to " +
                                   std::to_string(high) + ")");
    return std::nullopt;
}

std::optional<PaletteFileError> parseRgb(const std::vector<std::string_view>& words, int64_t line,
                                         ColorComponents& color) {
    int64_t channels[3] = {};
    for (size_t i = 0; i < 3; ++i) {
        // Fewer than three words is an error; words after the third are ignored.
        if (i >= words.size()) return lineError(line, "expected three numbers, red green blue");
        if (auto error = parseNumber(words[i], line, 0, 255, channels[i])) return error;
    }
    color = makeColor(uint8_t(channels[0]), uint8_t(channels[1]), uint8_t(channels[2]));
    return std::nullopt;
}

std::optional<PaletteFileError> ColorList::add(const ColorComponents& color, int64_t line) {
    // The check runs before the push, so the 257th colour is refused and the list never exceeds
    // the limit.
    if (colors_.size() == maxPaletteFileColors)
        return lineError(line, "more than " + std::to_string(maxPaletteFileColors) + " colours");
    colors_.push_back(color);
    return std::nullopt;
}

std::optional<ColorComponents> hexLineColor(std::string_view line) {
    if (!line.empty() && line.front() == '#') line.remove_prefix(1);
    // Exactly six digits are required after an optional "#", so "#FFF" and "FF88001" are not
    // colours.
    if (line.size() != 6) return std::nullopt;
    uint32_t value = 0;
    // Base 16 accepts either letter case, and "0x" or a sign stops parsing early. The pointer
    // check then rejects the line.
    const auto [ptr, ec] = std::from_chars(line.data(), line.data() + 6, value, 16);
    if (ec != std::errc() || ptr != line.data() + 6) return std::nullopt;
    return makeColor(uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value));
}

} // namespace dotloom::palettefile
