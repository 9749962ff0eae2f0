/*
 * Keeps a bounded record of a drawing's pictures and turns it into frame animations. record adds a
 * picture, counts its bytes and thins the record, and thin halves the record while it is over the
 * picture or byte limit. bytes_ is recounted from the pictures that are kept, so it stays equal to
 * the bytes of pictures_. animation picks at most maximumFrames − 1 pictures evenly and adds a
 * hold frame. Both animations centre every picture on a canvas as large as the largest.
 */
#include "hosts/studio/StudioTimelapse.h"

#include "platform/graphics/BitmapContext.h"

#include <algorithm>

namespace dotloom {

namespace {

size_t bytesOf(const platform::Image& picture) {
    // The uncompressed size is width × height × bytesPerPixel: a 64 × 64 picture at 4 bytes per
    // pixel counts 16384.
    return size_t(picture.width() * picture.height() * platform::Image::bytesPerPixel);
}

// `picture` centred on a clear width × height canvas (itself when it fills it).
platform::ImageRef onCanvas(const platform::ImageRef& picture, int64_t width, int64_t height) {
    if (picture->width() == width && picture->height() == height) return picture;
    auto canvas = platform::BitmapContext::make(width, height);
    // If a canvas cannot be made, the picture is used at its own size.
    if (!canvas) return picture;
    // Centring offsets round down: a 16 × 16 picture on a 32 × 24 canvas lands at (8, 4).
    canvas->copyPixels(*picture, (width - picture->width()) / 2, (height - picture->height()) / 2);
    return canvas->makeImage();
}

platform::Animation framesOf(const std::vector<platform::ImageRef>& pictures) {
    platform::Animation animation;
    int64_t width = 0, height = 0;
    for (const auto& picture : pictures) {
        width = std::max(width, picture->width());
        height = std::max(height, picture->height());
    }
    for (const auto& picture : pictures)
        animation.frames.push_back(
            {onCanvas(picture, width, height), StudioTimelapse::stepDurationMs});
    return animation;
}

} // namespace

void StudioTimelapse::record(platform::ImageRef picture) {
    // A null picture is ignored, so pictures_ holds only non-null references, which bytesOf and
    // framesOf dereference.
    if (!picture) return;
    bytes_ += bytesOf(*picture);
    pictures_.push_back(std::move(picture));
    thin();
}

void StudioTimelapse::clear() {
    pictures_.clear();
    bytes_ = 0;
}

void StudioTimelapse::restore(std::vector<platform::ImageRef> pictures) {
    clear();
    for (auto& picture : pictures)
        record(std::move(picture));
}

void StudioTimelapse::thin() {
    // Two or fewer pictures are never thinned, because dropping one would lose the first or the
    // last.
    while (pictures_.size() > 2 && (pictures_.size() > maximumPictures || bytes_ > maximumBytes)) {
        std::vector<platform::ImageRef> kept;
        bytes_ = 0;
        for (size_t i = 0; i < pictures_.size(); ++i)
            if (i % 2 == 0 || i + 1 == pictures_.size()) {
                bytes_ += bytesOf(*pictures_[i]);
                kept.push_back(std::move(pictures_[i]));
            }
        pictures_ = std::move(kept);
    }
}

platform::Animation StudioTimelapse::animation() const {
    if (pictures_.empty()) return {};
    // Room for the hold: evenly spaced picks that keep the first and the last.
    const size_t steps = maximumFrames - 1;
    std::vector<platform::ImageRef> picked;
    if (pictures_.size() <= steps) {
        picked = pictures_;
    } else {
        // Pick i is i × (n − 1) / (steps − 1) rounded to the nearest index, halves up, so i = 0
        // gives the first and i = steps − 1 the last; with n = 300 and steps = 119, i = 1 picks
        // picture 3.
        for (size_t i = 0; i < steps; ++i)
            picked.push_back(
                pictures_[(i * (pictures_.size() - 1) + (steps - 1) / 2) / (steps - 1)]);
    }
    platform::Animation animation = framesOf(picked);
    // pictures_ is not empty here, so framesOf has given at least one frame to repeat.
    animation.frames.push_back({animation.frames.back().image, holdDurationMs});
    return animation;
}

platform::Animation StudioTimelapse::keptAnimation() const {
    return framesOf(pictures_);
}

} // namespace dotloom
