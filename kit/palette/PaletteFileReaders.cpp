#include "kit/palette/PaletteFileLines.h"

namespace dotloom::palettefile {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

Parsed failed(PaletteFileError error) {
    Parsed parsed;
    parsed.error = std::move(error);
    return parsed;
}

} // namespace

// GIMP Palette: the header, then in any order "Name:" and "Columns:" lines, "#"
// comments, blank lines and "R G B name" rows (the colour's own name is not kept).
Parsed readGpl(std::string_view text) {
    Lines lines(text);
    lines.next(); // the header, checked by the caller
    Parsed parsed;
    ColorList colors;
    while (const auto line = lines.next()) {
        const int64_t number = lines.number();
        if (line->empty() || line->front() == '#') continue;
        if (startsWith(*line, "Name:")) {
            parsed.name = std::string(trimmed(line->substr(5)));
            continue;
        }
        if (startsWith(*line, "Columns:")) {
            // Only a display hint for other programs, but a broken one is a broken file.
            int64_t columns = 0;
            if (auto error = parseNumber(trimmed(line->substr(8)), number, 0, 256, columns))
                return failed(*error);
            continue;
        }
        ColorComponents color;
        if (auto error = parseRgb(words(*line), number, color)) return failed(*error);
        if (auto error = colors.add(color, number)) return failed(*error);
    }
    parsed.colors = colors.take();
    return parsed;
}

// One RRGGBB a line, "#" allowed; blank lines are skipped.
Parsed readHex(std::string_view text) {
    Lines lines(text);
    ColorList colors;
    while (const auto line = lines.next()) {
        if (line->empty()) continue;
        const auto color = hexLineColor(*line);
        if (!color)
            return failed(
                lineError(lines.number(), "'" + std::string(*line) + "' is not a colour (RRGGBB)"));
        if (auto error = colors.add(*color, lines.number())) return failed(*error);
    }
    Parsed parsed;
    parsed.colors = colors.take();
    return parsed;
}

// JASC-PAL: the header, the version "0100", the colour count, then that many
// "R G B" rows. Blank lines are skipped.
Parsed readPal(std::string_view text) {
    Lines lines(text);
    lines.next(); // the header, checked by the caller
    const auto version = lines.next();
    if (!version || *version != "0100")
        return failed(lineError(lines.number(), "expected the version 0100"));
    const auto countLine = lines.next();
    const int64_t countNumber = lines.number();
    int64_t count = 0;
    if (!countLine) return failed(lineError(countNumber, "expected the number of colours"));
    if (auto error = parseNumber(*countLine, countNumber, 0, INT64_MAX, count))
        return failed(*error);
    if (count > int64_t(maxPaletteFileColors))
        return failed(lineError(countNumber,
                                "more than " + std::to_string(maxPaletteFileColors) + " colours"));
    ColorList colors;
    while (const auto line = lines.next()) {
        if (line->empty()) continue;
        const std::vector<std::string_view> row = words(*line);
        if (int64_t(colors.colors().size()) == count)
            return failed(lineError(lines.number(), "more colours than the " +
                                                        std::to_string(count) + " of line " +
                                                        std::to_string(countNumber)));
        ColorComponents color;
        if (auto error = parseRgb(row, lines.number(), color)) return failed(*error);
        if (row.size() > 3)
            return failed(lineError(lines.number(), "expected three numbers, red green blue"));
        if (auto error = colors.add(color, lines.number())) return failed(*error);
    }
    if (int64_t(colors.colors().size()) < count)
        return failed(lineError(countNumber, "promises " + std::to_string(count) +
                                                 " colours, the file has " +
                                                 std::to_string(colors.colors().size())));
    Parsed parsed;
    parsed.colors = colors.take();
    return parsed;
}

} // namespace dotloom::palettefile
