#pragma once

#include "platform/animation/Animation.h"

#include <string>

namespace dotloom::cli {

// A sprite file as frames: a PNG (one frame), an animated PNG or a GIF, told
// apart by their first bytes. Every command that takes a still or animated
// sprite reads it here, so a new input format is one more case in one place.
// Failures are FileErrors naming the file.
platform::Animation readSpriteFile(const std::string& path);

} // namespace dotloom::cli
