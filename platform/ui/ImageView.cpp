#include "platform/ui/ImageView.h"

namespace platform {

Size ImageView::intrinsicContentSize() const {
    if (!image()) return {};
    return {image()->pointWidth(), image()->pointHeight()};
}

} // namespace platform
