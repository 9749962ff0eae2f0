#pragma once

#include "hosts/app/ExtensionHost.h"
#include "hosts/web/surface/WebSurface.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Geometry.h"
#include "platform/messaging/Conversation.h"
#include "platform/messaging/ExtensionViewController.h"
#include "platform/ui/DamageTracker.h"
#include "platform/ui/Framebuffer.h"
#include "platform/ui/PencilInteraction.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dotloom {

// The messaging app's side of the extension in a browser. It owns the run loop,
// whose clock follows the browser's, the app that runs the Dotloom extension in its
// window with the open conversation, and the framebuffer the page shows; it turns
// the page's input into the window's pointer input and renders the window at
// devicePixelRatio.
class WebHost {
  public:
    struct Callbacks {
        // A sticker was inserted; the page answers with finishInsertion.
        std::function<void(int requestId, std::span<const uint8_t> png,
                           std::string_view description)>
            insertSticker;
        std::function<void(platform::PresentationStyle)> requestPresentation;
    };

    explicit WebHost(Callbacks callbacks = {});

    // Starts the extension in compact presentation filling `size`. `documents`, when
    // given, becomes the documents directory the extension writes its sticker files
    // to (it is made if missing).
    void start(platform::Size size, double devicePixelRatio, double now,
               std::optional<std::filesystem::path> documents = std::nullopt);
    // The area has a new size in the present presentation, or a new pixel ratio.
    void resize(platform::Size size, double devicePixelRatio);

    // The messaging app changes the presentation: willTransition, the new size,
    // didTransition. The page calls it for its own switch and to answer a request.
    void setPresentation(platform::PresentationStyle style, platform::Size size);
    platform::PresentationStyle presentation() const;

    void setAppearance(platform::Appearance appearance);
    void setStylusOnly(bool enabled);
    void setDoubleTapAction(platform::PencilPreferredAction action);
    void stylusDoubleTap();

    void touch(int64_t pointerId, platform::TouchKind kind, WebTouchPhase phase,
               std::span<const WebTouchSample> samples);
    void hover(int64_t pointerId, platform::TouchKind kind, WebGesturePhase phase,
               platform::Point location, double time);
    // A pinch from the wheel or trackpad; `scale` is relative to the gesture's start.
    void zoom(WebGesturePhase phase, double scale, platform::Point center);

    // Moves the run loop's clock to the browser's time, firing what fell due.
    void advanceClock(double now) { surface_.advanceClock(now); }
    // Browser time of the next waiting timer, or infinity.
    double nextTimerDate() const { return surface_.nextTimerDate(); }

    // Redraws what changed in the window since the last frame; true when any pixel
    // may have. Only the pixels in damage() need to reach the screen.
    bool render();
    const platform::Framebuffer& framebuffer() const { return surface_.framebuffer(); }
    // The framebuffer pixels the last render that returned true redrew.
    const platform::PixelBox& damage() const { return surface_.damage(); }

    // The open conversation: stickers inserted into it go to the page, and their
    // completions run when the page answers with finishInsertion.
    std::shared_ptr<platform::Conversation> conversation() const {
        return app_->controller()->activeConversation();
    }
    // Runs the completion of insertion `requestId` once: without an error, or with
    // the page's reason. Unknown or finished requests are ignored.
    void finishInsertion(int requestId, std::optional<std::string> error);

    // The window's accessibility elements as JSON, in CSS pixels:
    // [{"id":1,"label":"Send","x":..,"y":..,"width":..,"height":..,"selected":false}]
    const std::string& accessibilityElements();
    // Changes whenever the list may have.
    int accessibilityVersion() const { return accessibilityVersion_; }
    // Does what a tap on element `id` would; false when there is no such element.
    bool activateAccessibilityElement(int id);

    platform::RunLoop& runLoop() { return surface_.runLoop(); }
    // The running app; only after start.
    ExtensionHost& app() { return *app_; }

  private:
    const platform::WindowRef& window() const { return app_->window(); }
    void changed() { surface_.changed(); }
    void insertSticker(const std::shared_ptr<platform::Sticker>& sticker,
                       platform::Conversation::Completion completion);
    std::vector<platform::ViewRef> accessibleViews() const;

    Callbacks callbacks_;
    WebSurface surface_;
    std::unique_ptr<ExtensionHost> app_;

    std::map<int, platform::Conversation::Completion> pendingInsertions_;
    int nextRequestId_ = 1;

    std::string accessibilityJson_;
    int accessibilityVersion_ = 0;
};

} // namespace dotloom
