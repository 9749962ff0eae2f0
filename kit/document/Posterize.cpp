#include "kit/document/DocumentController.h"

namespace dotloom {

namespace {

// The nearest of the four levels 0, 85, 170 and 255.
uint8_t posterizeChannel(uint8_t c) {
    return static_cast<uint8_t>((c * 3 + 127) / 255 * 85);
}

} // namespace

// Works on the stored channels directly, so translucent pixels keep their
// opacity and undo puts every byte back.
void DocumentController::posterize() {
    if (!context_) return;
    const platform::ImageRef snapshot = context_->makeImage();
    const int64_t width = context_->width(), height = context_->height();
    for (int64_t y = 0; y < height; ++y) {
        uint8_t* p = context_->data() + y * context_->bytesPerRow();
        for (int64_t x = 0; x < width; ++x, p += 4) {
            p[0] = posterizeChannel(p[0]);
            p[1] = posterizeChannel(p[1]);
            p[2] = posterizeChannel(p[2]);
        }
    }
    // Undoing puts the bytes back and registers nothing, so it cannot be redone.
    registerStep(
        "Posterize",
        [snapshot](DocumentController& controller) {
            controller.restoreSnapshot(*snapshot);
            controller.refresh();
        },
        snapshot->bytes().size());
    refresh();
}

void DocumentController::restoreSnapshot(const platform::Image& snapshot) {
    if (context_) context_->copyPixels(snapshot, 0, 0);
}

} // namespace dotloom
