#include "platform/ui/ImageView.h"

namespace platform {

void ImageView::setImage(ImageRef image) {
    layer()->contents = std::move(image);
    // The new size counts at once, so a zoom set right after sees it.
    if (!translatesAutoresizingMaskIntoConstraints())
        setTranslatesAutoresizingMaskIntoConstraints(false);
}

Size ImageView::intrinsicContentSize() const {
    if (!image()) return {};
    return {image()->pointWidth(), image()->pointHeight()};
}

} // namespace platform
