#pragma once

#include "hosts/studio/StudioHost.h"
#include "platform/animation/Animation.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace dotloom {

// The Studio's animations as files and as frames for the page: the sprite's frames
// and the timelapse of its drawing, both as animated PNGs through the module's own
// PNG codec.

// What the page asks for: the frames (false) or the timelapse (true).
enum class StudioAnimationKind : bool { frames = false, timelapse = true };

// The animation enlarged `scale` (1…20) times with hard pixel edges, or a one-line
// reason in `error` (nothing recorded yet, a scale outside 1…20, too many pixels).
std::optional<platform::Animation>
studioAnimation(const StudioHost& studio, StudioAnimationKind kind, int scale, std::string& error);

// The same as an animated PNG that loops forever.
std::optional<std::vector<uint8_t>> studioAnimationPng(const StudioHost& studio,
                                                       StudioAnimationKind kind, int scale,
                                                       std::string& error);

// The document a page keeps: every frame at 1× with its duration, as an animated
// PNG. Any viewer plays it; the Studio reads it back frame for frame.
std::optional<std::vector<uint8_t>> documentFile(const StudioHost& studio, std::string& error);
// Puts kept frames back with an empty history (the timelapse stays as it is). A
// still PNG is one frame of the default duration. False, with nothing changed,
// for bytes that are not such a file.
bool restoreDocumentFile(StudioHost& studio, std::span<const uint8_t> bytes);

// The timelapse's pictures a page keeps, as an animated PNG (all on one canvas;
// see StudioTimelapse). Absent, with a reason, while nothing is recorded.
std::optional<std::vector<uint8_t>> timelapseFile(const StudioHost& studio, std::string& error);
bool restoreTimelapseFile(StudioHost& studio, std::span<const uint8_t> bytes);

} // namespace dotloom
