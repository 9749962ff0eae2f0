#pragma once

#include "hosts/studio/StudioHost.h"
#include "kit/palette/PaletteFile.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dotloom {

// What the Studio page reads and writes as files and keeps in the browser's
// storage, on top of StudioHost: PNG pictures through the module's own codec (so
// a saved sprite comes back byte for byte) and palette files through the kit.

// Opens a PNG as one undoable step; an animated PNG opens as its frames. Empty on success, else a
// message for people; the sprite is untouched then.
std::string openPng(StudioHost& studio, std::span<const uint8_t> png);

// The sprite a page kept, put back with an empty history. False, with nothing
// changed, when the bytes are not a PNG the Studio can hold.
bool restoreSpritePng(StudioHost& studio, std::span<const uint8_t> png);

// The sprite as a PNG at `scale` (1…20) over `background` if given.
std::optional<std::vector<uint8_t>> spritePng(const StudioHost& studio, int scale,
                                              std::optional<ColorComponents> background);

// Reads a palette file and makes it the current palette. Empty on success, else the
// kit's message (naming the line); nothing changes then.
std::string importPaletteFile(StudioHost& studio, std::string_view bytes,
                              std::string_view fileName);

// The current palette in `format` ("gpl", "hex" or "pal").
PaletteWriteResult exportPaletteFile(const StudioHost& studio, std::string_view format);

// Puts recent colours back, most recent first, as painting would have left them.
void restoreRecentColors(StudioHost& studio, const std::vector<ColorComponents>& colors);

} // namespace dotloom
