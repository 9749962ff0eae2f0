#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Geometry.h"
#include "platform/messaging/Conversation.h"
#include "platform/messaging/ExtensionViewController.h"
#include "platform/ui/View.h"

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

// What the page says about a pointer. Sizes and positions are in CSS pixels from
// the top-left corner of the extension's area, which are the window's points.
enum class WebPointerKind { finger, stylus, indirectPointer };
enum class WebTouchPhase { began, moved, ended, cancelled };
enum class WebGesturePhase { began, changed, ended };
enum class StylusDoubleTapAction { ignore, switchEraser, switchPrevious, showColorPalette };

struct WebTouchSample {
    platform::Point location;
    double force = 0;
    double altitudeAngle = 0;
    double azimuthAngle = 0;
    double timestamp = 0; // seconds, browser time
};

// The messaging app's side of the extension in a browser: it owns the run loop,
// whose clock follows the browser's, the system settings, the presentation and the
// framebuffer the page shows, and turns the page's input into the window's events.
class WebHost {
public:
    struct Callbacks {
        // The extension inserted a sticker; the page answers with finishInsertion.
        std::function<void(int requestId, std::span<const uint8_t> png,
                           std::string_view description)>
            insertSticker;
        std::function<void(platform::PresentationStyle)> requestPresentation;
    };

    explicit WebHost(Callbacks callbacks = {});

    // `documents`, when given, becomes the documents directory the extension writes
    // its sticker files to (it is made if missing).
    void start(platform::Size size, double devicePixelRatio, double now,
               std::optional<std::filesystem::path> documents = std::nullopt);
    void resize(platform::Size size, double devicePixelRatio);
    void setPresentation(platform::PresentationStyle style, platform::Size size);
    platform::PresentationStyle presentation() const { return presentation_; }

    void setAppearance(platform::Appearance appearance);
    void setStylusOnly(bool enabled) { stylusOnly_ = enabled; }
    void setDoubleTapAction(StylusDoubleTapAction action) { doubleTapAction_ = action; }
    bool stylusOnly() const { return stylusOnly_; }
    StylusDoubleTapAction doubleTapAction() const { return doubleTapAction_; }
    void stylusDoubleTap();

    void touch(int pointerId, WebPointerKind kind, WebTouchPhase phase,
               std::span<const WebTouchSample> samples);
    void hover(WebPointerKind kind, WebGesturePhase phase, platform::Point location, double time);
    void zoom(WebGesturePhase phase, double scale, platform::Point center);

    // Moves the run loop's clock to the browser's time, firing what fell due.
    void advanceClock(double now);
    // Browser time of the next waiting timer, or infinity.
    double nextTimerDate() const { return loop_->nextFireDate(); }

    // Draws the window if anything changed; true when the framebuffer did.
    bool render();
    // Straight-alpha RGBA, rows top first, width × 4 bytes each.
    const std::vector<uint8_t>& framebuffer() const { return framebuffer_; }
    int framebufferWidth() const { return pixelWidth_; }
    int framebufferHeight() const { return pixelHeight_; }

    // The open conversation: stickers inserted into it go to the page, and their
    // completions run when the page answers with finishInsertion.
    const std::shared_ptr<platform::Conversation>& conversation() const { return conversation_; }
    // Runs the completion of insertion `requestId` once: without an error, or with
    // the page's reason. Unknown or finished requests are ignored.
    void finishInsertion(int requestId, std::optional<std::string> error);

    // The extension's controls for assistive technology and the keyboard, as JSON:
    // [{"id":1,"label":"Send","role":"button","x":..,"y":..,"width":..,"height":..,
    //   "selected":false}] in CSS pixels. The version changes whenever the list does.
    const std::string& accessibilityElements() const { return accessibilityJson_; }
    int accessibilityVersion() const { return accessibilityVersion_; }
    void activateAccessibilityElement(int id);

    platform::RunLoop& runLoop() { return *loop_; }

private:
    void layout(platform::Size size, double devicePixelRatio);
    void setNeedsDisplay() { needsDisplay_ = true; }
    void insertSticker(const std::shared_ptr<platform::Sticker>& sticker,
                       platform::Conversation::Completion completion);

    Callbacks callbacks_;
    std::shared_ptr<platform::ManualClock> clock_;
    std::shared_ptr<platform::RunLoop> loop_;
    platform::Size size_;
    double devicePixelRatio_ = 1;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    std::vector<uint8_t> framebuffer_;
    bool needsDisplay_ = true;

    platform::PresentationStyle presentation_ = platform::PresentationStyle::compact;
    platform::Appearance appearance_ = platform::Appearance::light;
    bool stylusOnly_ = false;
    StylusDoubleTapAction doubleTapAction_ = StylusDoubleTapAction::switchEraser;

    std::shared_ptr<platform::Conversation> conversation_;
    std::map<int, platform::Conversation::Completion> pendingInsertions_;
    int nextRequestId_ = 1;

    std::string accessibilityJson_ = "[]";
    int accessibilityVersion_ = 0;
};

} // namespace dotloom
