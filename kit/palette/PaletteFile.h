#pragma once

#include "kit/palette/Palette.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dotloom {

// The palette files pixel artists trade: GIMP's .gpl, plain .hex lists (one RRGGBB
// a line) and JASC-PAL .pal.
enum class PaletteFormat { gpl, hex, pal };

// Files come from other programs and other people; these bounds keep a bad one cheap.
inline constexpr size_t maxPaletteFileBytes = size_t(1) << 20;
inline constexpr size_t maxPaletteFileColors = 256;

// What is wrong with a palette file, in one line for people. `message` starts with
// "line N: " when one line is at fault (`line` counts from 1); `line` is 0 when the
// fault belongs to the whole file (too large, no colours).
struct PaletteFileError {
    std::string message;
    int64_t line = 0;
};

struct PaletteReadResult {
    PaletteRef palette; // null => error says why
    PaletteFileError error;
};

struct PaletteWriteResult {
    std::optional<std::string> text; // absent => error says why
    PaletteFileError error;
};

// The format a file name's extension names (".gpl", ".hex", ".pal", in any case).
std::optional<PaletteFormat> paletteFormatOfFileName(std::string_view fileName);

// Reads a palette file. A .gpl or .pal file is known by its first line; lines of
// RRGGBB (or a name ending in .hex) are a .hex file. The palette is named by the
// file's "Name:" line, else by the file name without its folder and extension. It
// has no special case, so its highlights and shadows follow the rule of any
// hand-made palette.
PaletteReadResult readPaletteFile(std::string_view bytes, std::string_view fileName);

// The palette's red, green and blue in `format` (the formats hold no opacity).
// Fails for a palette that could not be read back: no colours, or more than 256.
PaletteWriteResult writePaletteFile(const Palette& palette, PaletteFormat format);

} // namespace dotloom
