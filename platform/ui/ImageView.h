#pragma once

#include "platform/ui/View.h"

namespace platform {

// Shows an image stretched over its bounds (the layer's contents). A view made
// with an image and no frame takes the image's size in points.
class ImageView : public View {
public:
    explicit ImageView(Rect frame = {}) : View(frame) {}
    static std::shared_ptr<ImageView> make(Rect frame = {}) {
        return std::make_shared<ImageView>(frame);
    }

    const ImageRef& image() const { return layer()->contents; }
    void setImage(ImageRef image) { layer()->contents = std::move(image); }

    // The image's size in points, or zero without an image.
    Size intrinsicContentSize() const;
};

using ImageViewRef = std::shared_ptr<ImageView>;

} // namespace platform
