#include "hosts/studio/StudioHost.h"

namespace dotloom {

bool StudioHost::openImage(const platform::Image& image, const char* stepName) {
    if (image.width() < 1 || image.height() < 1 || image.width() > maximumSpriteSide ||
        image.height() > maximumSpriteSide)
        return false;
    // One frame in place of all; undo brings back the frames as they were.
    platform::Animation animation;
    animation.frames.push_back({image.withScale(1), defaultFrameDuration});
    return openAnimation(animation, stepName);
}

void StudioHost::usePalette(PaletteRef palette) {
    if (!palette) return;
    run([&] {
        palette_ = std::move(palette);
        paletteKey_ = "file";
        doc().palette = palette_;
    });
}

} // namespace dotloom
