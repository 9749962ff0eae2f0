/*
 * Forwards presentation requests to the messaging app's handler, dropping them when none is set,
 * and applies the app's changes around its resize.
 */
#include "platform/messaging/ExtensionViewController.h"

namespace platform {

void ExtensionViewController::requestPresentationStyle(PresentationStyle style) {
    if (requestHandler_) requestHandler_(style);
}

void ExtensionViewController::transition(PresentationStyle style,
                                         const std::function<void()>& resize) {
    willTransition(style);
    presentationStyle_ = style;
    if (resize) resize();
    didTransition(style);
}

} // namespace platform
