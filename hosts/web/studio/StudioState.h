#pragma once

#include "hosts/studio/StudioHost.h"

#include <string>

namespace dotloom {

// Everything the Studio page's chrome shows, as one JSON object:
// {"version":7,"tool":"pencil","width":1 (null for tools without one),
//  "color":"RRGGBBAA","highlight":"RRGGBBAA","shadow":"RRGGBBAA",
//  "recent":["RRGGBBAA",…],"palette":"dl16" (a picture's own name for
//  others),"paletteTitle":"DL 16","builtInPalettes":["dl16",…],
//  "builtInPaletteTitles":["DL 16",…],
//  "paletteColors":["RRGGBBAA",…],"toggles":{"verticalSymmetry":false,…},
//  "zoom":8.00 (points per sprite pixel),"firstPixel":[x,y] (the window point at
//  the centre of sprite pixel 0,0),"sprite":[16,16],
//  "frames":[{"duration":125},…] (in order),"frame":0 (the current one, 0-based),
//  "onionSkin":{"previous":false,"next":false},"timelapseFrames":12 (pictures
//  recorded),
//  "undo":["Pencil",…] (oldest first),"redo":[…] (in the order redo runs them)}
std::string studioStateJson(const StudioHost& studio);

// "RRGGBBAA".
std::string hexOf(const ColorComponents& color);

} // namespace dotloom
