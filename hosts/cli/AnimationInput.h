#pragma once

#include "platform/animation/Animation.h"
#include "platform/layers/LayeredAnimation.h"

#include <string>

// Animations and layered projects as the commands read them. Failures throw
// FileError naming the path.
namespace dotloom::cli {

// Whether `path` names a project file (.aseprite or .ase, in any case).
bool isProjectFile(const std::string& path);

// A project file's layers and frames, within the command's limits (the animation
// pixel limit, 64 layers, 1000 frames). What the reader read differently from the
// file (groups flattened, tags left out, ...) is noted on standard error.
platform::LayeredAnimation readProjectFile(const std::string& path);

// A project file's composite frames, each at its duration.
platform::Animation readProjectFrames(const std::string& path);

// Any animation the commands take, told apart by its contents: a PNG (a still one
// is one frame of 0 ms), an animated PNG, a GIF, or a project's composite frames.
platform::Animation readAnimationInput(const std::string& path);

} // namespace dotloom::cli
