#include "hosts/studio/StudioHost.h"

namespace dotloom {

bool StudioHost::openImage(const platform::Image& image) {
    if (image.width() < 1 || image.height() < 1 || image.width() > maximumSpriteSide ||
        image.height() > maximumSpriteSide)
        return false;
    // A whole-picture step, so undo brings back the previous sprite at its own size.
    run([&] { wholePictureStep("Open", [&] { restorePicture(image); }); });
    return true;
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
