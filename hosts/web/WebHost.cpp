#include "hosts/web/WebHost.h"

#include "platform/foundation/Files.h"

#include <algorithm>
#include <cmath>

namespace dotloom {

namespace {

// A framebuffer side is kept within what a browser canvas takes.
constexpr double maxPixelSide = 8192;

int pixelSide(double points, double scale) {
    const double pixels = std::round(points * scale);
    if (!std::isfinite(pixels) || pixels < 1) return 1;
    return static_cast<int>(std::min(pixels, maxPixelSide));
}

// The window's background until the extension draws its own views: the grouped
// background grey of the current appearance.
struct Rgb {
    uint8_t red, green, blue;
};
Rgb backgroundColor(platform::Appearance appearance) {
    return appearance == platform::Appearance::dark ? Rgb{0x2C, 0x2C, 0x2E} : Rgb{0xE5, 0xE5, 0xEA};
}

} // namespace

WebHost::WebHost(Callbacks callbacks)
    : callbacks_(std::move(callbacks)), clock_(std::make_shared<platform::ManualClock>()),
      loop_(std::make_shared<platform::RunLoop>(clock_)) {
    conversation_ = std::make_shared<platform::Conversation>(
        [this](std::shared_ptr<platform::Sticker> sticker,
               platform::Conversation::Completion completion) {
            insertSticker(sticker, std::move(completion));
        });
}

void WebHost::start(platform::Size size, double devicePixelRatio, double now,
                    std::optional<std::filesystem::path> documents) {
    clock_->set(now);
    platform::RunLoop::setMain(loop_);
    if (documents) {
        std::error_code ignored;
        std::filesystem::create_directories(*documents, ignored);
        platform::FileManager::shared().setDocumentsDirectory(*documents);
    }
    layout(size, devicePixelRatio);
}

void WebHost::resize(platform::Size size, double devicePixelRatio) {
    loop_->perform([&] { layout(size, devicePixelRatio); });
}

void WebHost::setPresentation(platform::PresentationStyle style, platform::Size size) {
    loop_->perform([&] {
        presentation_ = style;
        layout(size, devicePixelRatio_);
    });
}

void WebHost::setAppearance(platform::Appearance appearance) {
    if (appearance == appearance_) return;
    appearance_ = appearance;
    setNeedsDisplay();
}

void WebHost::stylusDoubleTap() {
    loop_->perform([] {});
}

void WebHost::touch(int, WebPointerKind, WebTouchPhase, std::span<const WebTouchSample>) {
    loop_->perform([] {});
}

void WebHost::hover(WebPointerKind, WebGesturePhase, platform::Point, double) {
    loop_->perform([] {});
}

void WebHost::zoom(WebGesturePhase, double, platform::Point) {
    loop_->perform([] {});
}

void WebHost::advanceClock(double now) {
    const double step = now - clock_->now();
    if (std::isfinite(step) && step > 0) loop_->advance(step);
    else loop_->runDueTimers();
}

bool WebHost::render() {
    if (!needsDisplay_) return false;
    needsDisplay_ = false;
    const Rgb color = backgroundColor(appearance_);
    for (std::size_t i = 0; i + 3 < framebuffer_.size(); i += 4) {
        framebuffer_[i] = color.red;
        framebuffer_[i + 1] = color.green;
        framebuffer_[i + 2] = color.blue;
        framebuffer_[i + 3] = 0xFF;
    }
    return true;
}

void WebHost::insertSticker(const std::shared_ptr<platform::Sticker>& sticker,
                            platform::Conversation::Completion completion) {
    const int requestId = nextRequestId_++;
    pendingInsertions_[requestId] = std::move(completion);
    if (callbacks_.insertSticker)
        callbacks_.insertSticker(requestId, sticker->imageData(), sticker->localizedDescription());
    else
        finishInsertion(requestId, "The conversation cannot show stickers.");
}

void WebHost::finishInsertion(int requestId, std::optional<std::string> error) {
    const auto pending = pendingInsertions_.find(requestId);
    if (pending == pendingInsertions_.end()) return;
    auto completion = std::move(pending->second);
    pendingInsertions_.erase(pending);
    loop_->perform([&] {
        if (error) completion(platform::MessagingError{"WebMessagesErrorDomain", 1, *error});
        else completion(std::nullopt);
    });
    setNeedsDisplay();
}

void WebHost::activateAccessibilityElement(int) {
    loop_->perform([] {});
}

void WebHost::layout(platform::Size size, double devicePixelRatio) {
    if (!std::isfinite(devicePixelRatio) || devicePixelRatio <= 0) devicePixelRatio = 1;
    size_ = size;
    devicePixelRatio_ = devicePixelRatio;
    pixelWidth_ = pixelSide(size.width, devicePixelRatio);
    pixelHeight_ = pixelSide(size.height, devicePixelRatio);
    framebuffer_.assign(static_cast<std::size_t>(pixelWidth_) * pixelHeight_ * 4, 0);
    setNeedsDisplay();
}

} // namespace dotloom
