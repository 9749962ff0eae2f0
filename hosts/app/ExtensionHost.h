#pragma once

#include "messages/MessagesViewController.h"
#include "platform/messaging/Conversation.h"
#include "platform/ui/Window.h"

#include <functional>
#include <memory>
#include <vector>

namespace dotloom {

// The messaging app around the extension, as every host of ours plays it: a window
// of the extension's size, the extension's controller, the presentation (compact
// or expanded, switched by the app or at the extension's request), the appearance
// and the open conversation. Hosts add the real input, clock and output.
class ExtensionHost {
  public:
    struct Options {
        platform::Size compactSize{390, 300};
        double expandedHeight = 700;
        double screenScale = 2;
        platform::Appearance appearance = platform::Appearance::light;
        platform::PresentationStyle presentation = platform::PresentationStyle::compact;
        bool conversation = true;
    };

    // `insert` decides what happens to an inserted sticker; by default it is accepted.
    explicit ExtensionHost(Options options, platform::Conversation::InsertHandler insert = {});

    // Loads the extension, shows it in the initial presentation and appearance.
    void start();

    // The messaging app's own presentation switch: resizes, then tells the extension.
    void setPresentation(platform::PresentationStyle style);
    // The size the extension gets in `style` from now on; at once when it is shown in it.
    void setSize(platform::PresentationStyle style, platform::Size size);
    void setScreenScale(double scale);
    platform::PresentationStyle presentation() const { return controller_->presentationStyle(); }
    void setAppearance(platform::Appearance appearance);

    // Every presentation the extension asked for, in order; each is honoured.
    const std::vector<platform::PresentationStyle>& presentationRequests() const {
        return requests_;
    }
    // When set, a request goes here and the app around (a page that has to move its
    // drawer first) answers with setPresentation; otherwise the switch happens at once.
    std::function<void(platform::PresentationStyle)> onPresentationRequest;

    const platform::WindowRef& window() const { return window_; }
    const MessagesViewControllerRef& controller() const { return controller_; }
    std::shared_ptr<CanvasView> canvas() const { return controller_->canvasView.lock(); }
    double screenScale() const { return options_.screenScale; }

    // The view whose accessibility label is `label`, if one is shown.
    std::shared_ptr<platform::View> findAccessibilityElement(const std::string& label) const;
    // Every labelled, shown view, in tree order.
    std::vector<std::shared_ptr<platform::View>> accessibilityElements() const;

  private:
    platform::Size sizeFor(platform::PresentationStyle style) const;
    void applySize(platform::PresentationStyle style);
    void handleRequest(platform::PresentationStyle style);

    Options options_;
    platform::Size expandedSize_;
    platform::Conversation::InsertHandler insert_;
    platform::WindowRef window_;
    MessagesViewControllerRef controller_;
    std::vector<platform::PresentationStyle> requests_;
};

} // namespace dotloom
