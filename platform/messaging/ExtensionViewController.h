#pragma once

#include "platform/messaging/Conversation.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

namespace platform {

enum class PresentationStyle { compact, expanded };

// The view controller the messaging app starts for an extension. The app (a host)
// owns the presentation: it shows the extension compact or expanded, tells it
// about each change, and decides what to do with the extension's requests.
class ExtensionViewController : public ViewController {
  public:
    using PresentationRequestHandler = std::function<void(PresentationStyle)>;

    PresentationStyle presentationStyle() const { return presentationStyle_; }
    std::shared_ptr<Conversation> activeConversation() const { return conversation_; }

    // Asks the messaging app for another presentation; the app may honour it
    // (and then call `transition`) or not.
    void requestPresentationStyle(PresentationStyle style);

    virtual void willTransition(PresentationStyle style) { (void)style; }
    virtual void didTransition(PresentationStyle style) { (void)style; }

    // The messaging app's side.
    void setActiveConversation(std::shared_ptr<Conversation> conversation) {
        conversation_ = std::move(conversation);
    }
    void setPresentationRequestHandler(PresentationRequestHandler handler) {
        requestHandler_ = std::move(handler);
    }
    // Changes the presentation: willTransition, the new style, then didTransition.
    // The app resizes the view in between, as a real presentation change does.
    void transition(PresentationStyle style, const std::function<void()>& resize = {});
    void setInitialPresentationStyle(PresentationStyle style) { presentationStyle_ = style; }

  private:
    PresentationStyle presentationStyle_ = PresentationStyle::compact;
    std::shared_ptr<Conversation> conversation_;
    PresentationRequestHandler requestHandler_;
};

} // namespace platform
