#pragma once

#include "kit/palette/PaletteFile.h"
#include "kit/values/ColorComponents.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Pieces shared by the palette file readers: numbered lines, words, channel
// numbers and a colour list that stops at the size limit.
namespace dotloom::palettefile {

// The lines of a text, numbered from 1, without their line endings ("\n", "\r\n"
// or a lone "\r") and with surrounding blanks removed.
class Lines {
  public:
    explicit Lines(std::string_view text) : rest_(text) {}
    // The next line, or absent at the end of the text.
    std::optional<std::string_view> next();
    int64_t number() const { return number_; }

  private:
    std::string_view rest_;
    int64_t number_ = 0;
    bool done_ = false;
};

std::string_view trimmed(std::string_view text);
// Words separated by spaces and tabs.
std::vector<std::string_view> words(std::string_view line);

PaletteFileError lineError(int64_t line, const std::string& what);

// A decimal number from `low` to `high`; otherwise the error says whether the word
// is not a number at all or out of range.
std::optional<PaletteFileError> parseNumber(std::string_view word, int64_t line, int64_t low,
                                            int64_t high, int64_t& value);

// Reads "R G B" from the first three words of a line.
std::optional<PaletteFileError> parseRgb(const std::vector<std::string_view>& words, int64_t line,
                                         ColorComponents& color);

// Colours in file order, refusing the one past the limit.
class ColorList {
  public:
    std::optional<PaletteFileError> add(const ColorComponents& color, int64_t line);
    const std::vector<ColorComponents>& colors() const { return colors_; }
    std::vector<ColorComponents> take() { return std::move(colors_); }

  private:
    std::vector<ColorComponents> colors_;
};

// What a reader found: the colours and, when the file names itself, the name.
struct Parsed {
    std::vector<ColorComponents> colors;
    std::string name;
    std::optional<PaletteFileError> error;
};

// Each reader gets the whole text, header included.
Parsed readGpl(std::string_view text);
Parsed readHex(std::string_view text);
Parsed readPal(std::string_view text);

// Whether a line is one RRGGBB colour (with an optional "#").
std::optional<ColorComponents> hexLineColor(std::string_view line);

} // namespace dotloom::palettefile
