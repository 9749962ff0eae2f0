/*
 * Builds a controller's view lazily on its first request, then brackets showing it with the
 * appearance callbacks.
 */
#include "platform/ui/ViewController.h"

namespace platform {

const std::shared_ptr<View>& ViewController::view() {
    // The loading_ flag stops loadView or viewDidLoad from recursing back into the load.
    if (!view_ && !loading_) {
        loading_ = true;
        loadView();
        if (!view_) view_ = View::make();
        viewDidLoad();
        loading_ = false;
    }
    return view_;
}

void ViewController::beginAppearance(bool animated) {
    view();
    viewWillAppear(animated);
}

void ViewController::endAppearance(bool animated) {
    viewDidAppear(animated);
}

} // namespace platform
