/*
 * Looks up cels with range checks, and checks the shape of a layered animation, returning the
 * first problem it finds as a readable message.
 */
#include "platform/layers/LayeredAnimation.h"

namespace platform {

ImageRef LayeredAnimation::cel(size_t frame, size_t layer) const {
    // A frame or layer out of range gives null, the same as an empty cel.
    if (frame >= frames.size() || layer >= frames[frame].cels.size()) return nullptr;
    return frames[frame].cels[layer];
}

std::optional<std::string> layeredAnimationProblem(const LayeredAnimation& animation) {
    if (animation.width < 1 || animation.height < 1)
        return "a canvas of " + std::to_string(animation.width) + "x" +
               std::to_string(animation.height) + " pixels";
    if (animation.layers.empty()) return "no layers";
    if (animation.frames.empty()) return "no frames";
    for (size_t f = 0; f < animation.frames.size(); ++f) {
        const LayeredFrame& frame = animation.frames[f];
        // Messages count frames and layers from 1.
        const std::string where = "frame " + std::to_string(f + 1);
        // A frame's cel count is checked before the size of any of its cels.
        if (frame.cels.size() != animation.layers.size())
            return where + " has " + std::to_string(frame.cels.size()) + " cels for " +
                   std::to_string(animation.layers.size()) + " layers";
        for (size_t l = 0; l < frame.cels.size(); ++l) {
            const ImageRef& cel = frame.cels[l];
            // Null cels pass; only cels that are present must match the canvas.
            if (cel && (cel->width() != animation.width || cel->height() != animation.height))
                return where + ", layer " + std::to_string(l + 1) + ": a cel of " +
                       std::to_string(cel->width()) + "x" + std::to_string(cel->height()) +
                       " on a canvas of " + std::to_string(animation.width) + "x" +
                       std::to_string(animation.height);
        }
    }
    return std::nullopt;
}

} // namespace platform
