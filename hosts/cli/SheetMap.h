#pragma once

#include "hosts/cli/SpriteSheet.h"

#include <string>
#include <vector>

namespace dotloom::cli {

// The JSON that tells a game engine where each sprite sits on a sheet, in the
// common frames-and-meta shape:
//   {"frames": [{"filename": "walk-1.png", "frame": {"x":0,"y":0,"w":16,"h":16},
//                "rotated": false, "trimmed": false,
//                "spriteSourceSize": {...}, "sourceSize": {"w":16,"h":16}}, ...],
//    "meta": {"app": "dotloom", "version": "...", "image": "walk.png",
//             "format": "RGBA8888", "size": {"w":64,"h":16}, "scale": "1"}}
// An array rather than a map keeps the order of the frames.
std::string sheetMapJson(const SpriteSheet& sheet, const std::vector<std::string>& names,
                         const std::string& image, int64_t scale);

} // namespace dotloom::cli
