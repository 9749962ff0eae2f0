#include "kit/palette/PaletteFile.h"

#include "kit/palette/PaletteFileLines.h"

#include <cstdio>

namespace dotloom {

using namespace palettefile;

namespace {

const std::string_view gplHeader = "GIMP Palette";
const std::string_view palHeader = "JASC-PAL";

char lowered(char c) {
    // This ASCII-only lowering does not depend on the C locale, unlike tolower.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string_view baseName(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    // Both separators count, so "C:\art\x.gpl" and "art/x.gpl" both give "x.gpl".
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// "sunset.gpl" names its palette "sunset"; a name that is all extension stays whole.
std::string nameFromFileName(std::string_view fileName) {
    std::string_view stem = baseName(fileName);
    const size_t dot = stem.rfind('.');
    // The dot > 0 test keeps ".gpl" whole. "a.b.gpl" loses only its last extension, becoming
    // "a.b". A path ending in a slash leaves an empty stem and becomes "Untitled".
    if (dot != std::string_view::npos && dot > 0) stem = stem.substr(0, dot);
    return stem.empty() ? "Untitled" : std::string(stem);
}

// The first line that is not blank and its number, or absent when there is none.
std::optional<std::string_view> firstNonBlankLine(std::string_view text, int64_t& number) {
    Lines lines(text);
    while (const auto line = lines.next()) {
        // The number is updated for blank lines too, so on return it is the returned line's own
        // number.
        number = lines.number();
        if (!line->empty()) return line;
    }
    return std::nullopt;
}

// Which reader a text needs: its header tells, else its name, else whether it
// starts like a list of colours. An error when none of them does.
std::optional<PaletteFileError> detectFormat(std::string_view text, std::string_view fileName,
                                             PaletteFormat& format) {
    // Only the first line, trimmed, can be a header. A blank first line means no header, and an
    // absent line never equals either header.
    const std::optional<std::string_view> header = Lines(text).next();
    const std::optional<PaletteFormat> named = paletteFormatOfFileName(fileName);
    int64_t number = 0;
    const std::optional<std::string_view> first = firstNonBlankLine(text, number);
    if (header == gplHeader) {
        format = PaletteFormat::gpl;
    } else if (header == palHeader) {
        format = PaletteFormat::pal;
    } else if (named == PaletteFormat::gpl) {
        return lineError(1, "expected the header 'GIMP Palette'");
    } else if (named == PaletteFormat::pal) {
        return lineError(1, "expected the header 'JASC-PAL'");
    } else if (named == PaletteFormat::hex || !first || hexLineColor(*first)) {
        format = PaletteFormat::hex;
    } else {
        // The error points at the first non-blank line, the one that failed the hex test.
        return lineError(number, "unknown palette format (expected a 'GIMP Palette' or "
                                 "'JASC-PAL' header, or RRGGBB lines)");
    }
    return std::nullopt;
}

Parsed parse(std::string_view text, PaletteFormat format) {
    switch (format) {
    case PaletteFormat::gpl:
        return readGpl(text);
    case PaletteFormat::pal:
        return readPal(text);
    case PaletteFormat::hex:
        break;
    }
    // Handling hex after the switch also gives any other enum value the hex reader.
    return readHex(text);
}

PaletteReadResult failure(PaletteFileError error) {
    return {nullptr, std::move(error)};
}

// A palette name goes on one line of the file.
std::string oneLine(const std::string& name) {
    std::string line = name;
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return std::string(trimmed(line));
}

std::string formatted(const char* pattern, const ColorComponents& c) {
    char text[32];
    // The uint8_t channels are promoted to int for the varargs call. Each pattern prints at most
    // three hex pairs or three-digit numbers, well under 32 bytes.
    std::snprintf(text, sizeof text, pattern, c.red, c.green, c.blue);
    return text;
}

std::string writeGpl(const Palette& palette) {
    std::string text = std::string(gplHeader) + "\nName: " + oneLine(palette.name()) + "\n#\n";
    for (const ColorComponents& c : palette.colors()) {
        // (10,200,30) is written as " 10 200  30\t0AC81E": right-aligned decimals, a tab, then
        // uppercase hex in the name column.
        text += formatted("%3d %3d %3d\t", c);
        text += formatted("%02X%02X%02X\n", c);
    }
    return text;
}

std::string writeHex(const Palette& palette) {
    std::string text;
    for (const ColorComponents& c : palette.colors())
        text += formatted("%02x%02x%02x\n", c);
    return text;
}

// Lines end in CR LF, as the programs that made the format write them.
std::string writePal(const Palette& palette) {
    std::string text =
        std::string(palHeader) + "\r\n0100\r\n" + std::to_string(palette.colors().size()) + "\r\n";
    for (const ColorComponents& c : palette.colors())
        text += formatted("%d %d %d\r\n", c);
    return text;
}

} // namespace

std::optional<PaletteFormat> paletteFormatOfFileName(std::string_view fileName) {
    const std::string_view base = baseName(fileName);
    const size_t dot = base.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::string extension;
    for (char c : base.substr(dot + 1))
        extension += lowered(c);
    if (extension == "gpl") return PaletteFormat::gpl;
    if (extension == "hex") return PaletteFormat::hex;
    if (extension == "pal") return PaletteFormat::pal;
    return std::nullopt;
}

PaletteReadResult readPaletteFile(std::string_view bytes, std::string_view fileName) {
    // The size check runs before any scanning, so an oversized file costs nothing to refuse.
    if (bytes.size() > maxPaletteFileBytes) return failure({"larger than 1 MiB", 0});
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3); // a UTF-8 mark
    PaletteFormat format = PaletteFormat::hex;
    // The format's initial hex value is only a default; detectFormat overwrites it whenever it
    // returns no error.
    if (auto error = detectFormat(bytes, fileName, format)) return failure(*error);
    Parsed parsed = parse(bytes, format);
    if (parsed.error) return failure(*parsed.error);
    // A reader that succeeds can still find nothing, so this check gives a line-0 error.
    if (parsed.colors.empty()) return failure({"no colours", 0});
    // A "Name:" line that is empty or missing both leave the name empty, so the file name is used.
    std::string name = parsed.name.empty() ? nameFromFileName(fileName) : parsed.name;
    // No special case: whatever the colours, a file's palette shades like a hand-made one.
    auto palette = std::make_shared<Palette>(std::move(name), std::nullopt,
                                             std::move(parsed.colors), 1, std::vector<int64_t>{});
    return {palette, {}};
}

PaletteWriteResult writePaletteFile(const Palette& palette, PaletteFormat format) {
    const size_t count = palette.colors().size();
    // Both limits match what ColorList accepts, so any text written here can be read back.
    if (count == 0) return {std::nullopt, {"no colours", 0}};
    if (count > maxPaletteFileColors)
        return {std::nullopt,
                {std::to_string(count) + " colours, more than the " +
                     std::to_string(maxPaletteFileColors) + " a palette file holds",
                 0}};
    switch (format) {
    case PaletteFormat::gpl:
        return {writeGpl(palette), {}};
    case PaletteFormat::pal:
        return {writePal(palette), {}};
    case PaletteFormat::hex:
        break;
    }
    return {writeHex(palette), {}};
}

} // namespace dotloom
