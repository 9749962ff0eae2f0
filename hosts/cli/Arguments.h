#pragma once

#include "kit/palette/Palette.h"
#include "kit/values/ColorComponents.h"
#include "kit/values/PixelPoint.h"

#include <string>

namespace CLI {
class App;
}
#include <vector>

// Turning command-line text into values; every failure is a UsageError naming
// the option and the text.
namespace dotloom::cli {

// A hex colour in the system's forms (RGB, RGBA, RRGGBB, RRGGBBAA, optional "#")
// or "clear".
ColorComponents parseColor(const std::string& option, const std::string& text);

// "X,Y" with signed decimal integers.
PixelPoint parsePoint(const std::string& option, const std::string& text);

// The names `palette` options accept, and the built-in palette of a name.
const std::vector<std::string>& builtInPaletteNames();
const PaletteRef& builtInPalette(const std::string& name);

// Every option and argument of `app` and its commands that takes a number refuses
// an empty value ("--fps: empty value"), which would otherwise read as 0.
void refuseEmptyNumbers(CLI::App& app);

// "RRGGBB" and "RRGGBBAA" in upper case.
std::string rgbHex(const ColorComponents& color);
std::string rgbaHex(const ColorComponents& color);

} // namespace dotloom::cli
