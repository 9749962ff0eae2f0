#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace platform {

// Owns a view tree that it makes on first use. Subclasses override `loadView` to
// build their own root view and the life-cycle callbacks to react to it.
class ViewController : public std::enable_shared_from_this<ViewController> {
  public:
    virtual ~ViewController() = default;

    // Loads the view on first access, then calls `viewDidLoad` once.
    const std::shared_ptr<View>& view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view) { view_ = std::move(view); }

    virtual void loadView() { view_ = View::make(); }
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    // The view is about to take a new size (a rotation or a presentation change).
    virtual void viewWillTransition(Size size) { (void)size; }

    // Called by the host around showing the view.
    void beginAppearance(bool animated);
    void endAppearance(bool animated);

  private:
    std::shared_ptr<View> view_;
    bool loading_ = false;
};

} // namespace platform
