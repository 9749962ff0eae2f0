#include "hosts/web/WebHost.h"

#include "platform/foundation/Files.h"
#include "platform/ui/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace dotloom {

namespace {

// A window side is kept within what a browser canvas takes.
constexpr double maxPointSide = 8192;

double side(double points) {
    if (!std::isfinite(points) || points < 1) return 1;
    return std::min(points, maxPointSide);
}

// A device pixel ratio the window can use, bounded so the framebuffer stays small
// enough to allocate.
double validRatio(double ratio, platform::Size size) {
    if (!std::isfinite(ratio) || ratio <= 0) ratio = 1;
    const double largest = std::max(size.width, size.height);
    return std::min(ratio, maxPointSide / largest);
}

platform::InputPhase inputPhase(WebTouchPhase phase) {
    switch (phase) {
    case WebTouchPhase::began:
        return platform::InputPhase::began;
    case WebTouchPhase::moved:
        return platform::InputPhase::moved;
    case WebTouchPhase::ended:
        return platform::InputPhase::ended;
    case WebTouchPhase::cancelled:
        return platform::InputPhase::cancelled;
    }
    return platform::InputPhase::cancelled;
}

void appendJsonString(std::string& out, const std::string& text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::isfinite(value) ? value : 0.0);
    return text;
}

// The view's bounds in window points.
platform::Rect windowFrame(const platform::View& view) {
    const platform::Rect b = view.bounds();
    const platform::Point a = view.convertToWindow({b.minX(), b.minY()});
    const platform::Point z = view.convertToWindow({b.maxX(), b.maxY()});
    return {std::min(a.x, z.x), std::min(a.y, z.y), std::abs(z.x - a.x), std::abs(z.y - a.y)};
}

} // namespace

WebHost::WebHost(Callbacks callbacks)
    : callbacks_(std::move(callbacks)), clock_(std::make_shared<platform::ManualClock>()),
      loop_(std::make_shared<platform::RunLoop>(clock_)) {}

void WebHost::start(platform::Size size, double devicePixelRatio, double now,
                    std::optional<std::filesystem::path> documents) {
    clock_->set(now);
    platform::RunLoop::setMain(loop_);
    if (documents) {
        std::error_code ignored;
        std::filesystem::create_directories(*documents, ignored);
        platform::FileManager::shared().setDocumentsDirectory(*documents);
    }
    setScreen(size, devicePixelRatio);
    ExtensionHost::Options options;
    options.compactSize = size_;
    options.expandedHeight = size_.height;
    options.screenScale = devicePixelRatio_;
    app_ = std::make_unique<ExtensionHost>(options,
                                           [this](std::shared_ptr<platform::Sticker> sticker,
                                                  platform::Conversation::Completion completion) {
                                               insertSticker(sticker, std::move(completion));
                                           });
    // The page moves its drawer first, then tells the new size with setPresentation.
    app_->onPresentationRequest = [this](platform::PresentationStyle style) {
        if (callbacks_.requestPresentation) callbacks_.requestPresentation(style);
    };
    loop_->perform([&] { app_->start(); });
    changed();
}

void WebHost::resize(platform::Size size, double devicePixelRatio) {
    setScreen(size, devicePixelRatio);
    loop_->perform([&] {
        app_->setScreenScale(devicePixelRatio_);
        app_->setSize(app_->presentation(), size_);
    });
    changed();
}

void WebHost::setPresentation(platform::PresentationStyle style, platform::Size size) {
    setScreen(size, devicePixelRatio_);
    loop_->perform([&] {
        app_->setScreenScale(devicePixelRatio_);
        app_->setSize(style, size_);
        app_->setPresentation(style);
    });
    changed();
}

platform::PresentationStyle WebHost::presentation() const {
    return app_->presentation();
}

void WebHost::setAppearance(platform::Appearance appearance) {
    app_->setAppearance(appearance);
    changed();
}

void WebHost::setStylusOnly(bool enabled) {
    platform::SystemSettings::shared().prefersPencilOnlyDrawing = enabled;
}

void WebHost::setDoubleTapAction(platform::PencilPreferredAction action) {
    platform::SystemSettings::shared().preferredTapAction = action;
}

void WebHost::stylusDoubleTap() {
    loop_->perform([&] { window()->sendStylusDoubleTap(); });
    changed();
}

void WebHost::touch(int64_t pointerId, platform::TouchKind kind, WebTouchPhase phase,
                    std::span<const WebTouchSample> samples) {
    if (samples.empty()) return;
    const WebTouchSample& last = samples.back();
    platform::PointerInput input{pointerId,  kind, inputPhase(phase), last.location, last.timestamp,
                                 last.force, {}};
    for (const auto& sample : samples.first(samples.size() - 1))
        input.coalesced.push_back({sample.location, sample.timestamp, sample.force});
    window()->sendInput(input);
    changed();
}

void WebHost::hover(int64_t pointerId, platform::TouchKind kind, WebGesturePhase phase,
                    platform::Point location, double time) {
    const auto inputPhase = phase == WebGesturePhase::ended ? platform::InputPhase::hoverEnded
                                                            : platform::InputPhase::hovered;
    window()->sendInput({pointerId, kind, inputPhase, location, time, 0, {}});
    changed();
}

void WebHost::zoom(WebGesturePhase phase, double scale, platform::Point center) {
    const auto zoomPhase = phase == WebGesturePhase::began     ? platform::ZoomPhase::began
                           : phase == WebGesturePhase::changed ? platform::ZoomPhase::changed
                                                               : platform::ZoomPhase::ended;
    window()->sendZoom(zoomPhase, scale, center);
    changed();
}

void WebHost::advanceClock(double now) {
    const double before = clock_->now();
    const double step = now - before;
    const bool due = loop_->nextFireDate() <= std::max(now, before);
    if (std::isfinite(step) && step > 0)
        loop_->advance(step);
    else
        loop_->runDueTimers();
    if (due) changed();
}

void WebHost::changed() {
    dirty_ = true;
}

bool WebHost::render() {
    if (!dirty_) return false;
    dirty_ = false;
    const double scale = devicePixelRatio_;
    const platform::PixelBox region = damageTracker_.update(*window(), scale);
    if (region.isEmpty()) return false;
    platform::Renderer::render(*window(), scale, framebuffer_, region);
    // Controls that come, go or move change pixels too; a new version tells the page
    // to read the list again.
    accessibilityElements();
    damage_ = region;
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
        if (error)
            completion(platform::MessagingError{"WebMessagesErrorDomain", 1, *error});
        else
            completion(std::nullopt);
    });
    changed();
}

// The app's accessibility elements that show at least in part in the window.
std::vector<platform::ViewRef> WebHost::accessibleViews() const {
    std::vector<platform::ViewRef> views = app_->accessibilityElements();
    const platform::Rect visible = window()->bounds();
    std::erase_if(views, [&](const platform::ViewRef& view) {
        return windowFrame(*view).intersection(visible).isEmpty();
    });
    return views;
}

const std::string& WebHost::accessibilityElements() {
    std::string json = "[";
    int id = 0;
    for (const auto& view : accessibleViews()) {
        const platform::Rect frame = windowFrame(*view);
        if (id > 0) json += ',';
        json += "{\"id\":" + std::to_string(++id) + ",\"label\":";
        appendJsonString(json, view->accessibilityLabel);
        json += ",\"x\":" + number(frame.minX()) + ",\"y\":" + number(frame.minY()) +
                ",\"width\":" + number(frame.width()) + ",\"height\":" + number(frame.height()) +
                ",\"selected\":" + (view->isAccessibilitySelected() ? "true" : "false") + "}";
    }
    json += "]";
    if (json != accessibilityJson_) {
        accessibilityJson_ = std::move(json);
        ++accessibilityVersion_;
    }
    return accessibilityJson_;
}

bool WebHost::activateAccessibilityElement(int id) {
    const auto views = accessibleViews();
    if (id < 1 || static_cast<std::size_t>(id) > views.size()) return false;
    bool activated = false;
    loop_->perform([&] { activated = views[id - 1]->accessibilityActivate(); });
    changed();
    return activated;
}

void WebHost::setScreen(platform::Size size, double devicePixelRatio) {
    size_ = {side(size.width), side(size.height)};
    devicePixelRatio_ = validRatio(devicePixelRatio, size_);
}

} // namespace dotloom
