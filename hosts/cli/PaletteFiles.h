#pragma once

#include "kit/palette/PaletteFile.h"

#include <string>

// Palettes given on the command line, and palette files written by commands.
// Failures throw UsageError (a bad name or extension) or FileError naming the file.
namespace dotloom::cli {

// A built-in palette's name, or the path of a .gpl, .hex or .pal file. A word that
// is neither a built-in's name nor an existing file, and does not look like a path,
// is a usage error (a mistyped name, not a missing file).
PaletteRef paletteArgument(const std::string& option, const std::string& text);

// The palette in a file.
PaletteRef readPaletteFileAt(const std::string& path);

// The format an output path's extension names.
PaletteFormat outputPaletteFormat(const std::string& option, const std::string& path);

// Writes the palette atomically. A palette no file can hold (more than 256
// colours) is a FileError naming `source`, where the colours came from.
void writePaletteFileAt(const std::string& path, PaletteFormat format, const Palette& palette,
                        const std::string& source);

} // namespace dotloom::cli
