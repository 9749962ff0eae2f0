#pragma once

#include "platform/ui/View.h"

namespace platform {

// Shows an image stretched over its bounds (the layer's contents). Laid out by
// constraints without a size of its own, it takes the image's size in points.
// Like a picture on the wall it takes no touches (user interaction is off), so
// touches on it reach the view behind.
class ImageView : public View {
  public:
    explicit ImageView(Rect frame = {}) : View(frame) { setUserInteractionEnabled(false); }
    static std::shared_ptr<ImageView> make(Rect frame = {}) {
        return std::make_shared<ImageView>(frame);
    }

    const ImageRef& image() const { return layer()->contents; }
    void setImage(ImageRef image);

    // The image's size in points, or zero without an image.
    Size intrinsicContentSize() const override;
};

using ImageViewRef = std::shared_ptr<ImageView>;

} // namespace platform
