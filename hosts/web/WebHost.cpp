/*
 * Drives an ExtensionHost app from a browser page: entry points forward size, settings and input
 * into the app's window, several of them inside runLoop().perform, and most then call changed() so
 * the surface knows a new frame may be due. start must run first, because app_ is empty until then
 * and almost every other method dereferences it. Sticker insertions are parked in
 * pendingInsertions_ under rising request ids and handed to the page through callbacks_;
 * finishInsertion later runs the parked completion on the run loop. render draws through the
 * surface and then rebuilds the accessibility JSON, whose 1-based ids are positions in
 * accessibleViews, the same list activateAccessibilityElement indexes.
 */
#include "hosts/web/WebHost.h"

#include "hosts/web/JsonText.h"

#include "platform/foundation/Files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace dotloom {

namespace {

// The view's bounds in window points.
platform::Rect windowFrame(const platform::View& view) {
    // Both opposite corners are converted and the rect is rebuilt from minimums and absolute
    // differences, so a flipped axis still gives positive sizes; corners mapping to (10,50) and
    // (30,20) give x 10, y 20, width 20, height 30.
    const platform::Rect b = view.bounds();
    const platform::Point a = view.convertToWindow({b.minX(), b.minY()});
    const platform::Point z = view.convertToWindow({b.maxX(), b.maxY()});
    return {std::min(a.x, z.x), std::min(a.y, z.y), std::abs(z.x - a.x), std::abs(z.y - a.y)};
}

} // namespace

// Either callback may be empty; each is checked where it is used.
WebHost::WebHost(Callbacks callbacks) : callbacks_(std::move(callbacks)) {}

void WebHost::start(platform::Size size, double devicePixelRatio, double now,
                    std::optional<std::filesystem::path> documents) {
    // The clock starts at the browser's `now` before the app exists, so anything the app schedules
    // while starting is timed from that moment.
    surface_.startClock(now);
    if (documents) {
        // A directory that cannot be made is not reported; the path is still set as the documents
        // directory.
        std::error_code ignored;
        std::filesystem::create_directories(*documents, ignored);
        platform::FileManager::shared().setDocumentsDirectory(*documents);
    }
    surface_.setScreen(size, devicePixelRatio);
    // The options read size and ratio back from the surface rather than from the arguments, so
    // they carry whatever setScreen stored.
    ExtensionHost::Options options;
    options.compactSize = surface_.size();
    options.expandedHeight = surface_.size().height;
    options.screenScale = surface_.devicePixelRatio();
    app_ = std::make_unique<ExtensionHost>(options,
                                           [this](std::shared_ptr<platform::Sticker> sticker,
                                                  platform::Conversation::Completion completion) {
                                               insertSticker(sticker, std::move(completion));
                                           });
    // The page moves its drawer first, then tells the new size with setPresentation.
    app_->onPresentationRequest = [this](platform::PresentationStyle style) {
        if (callbacks_.requestPresentation) callbacks_.requestPresentation(style);
    };
    // The block captures by reference, so it relies on perform finishing it before returning, as
    // activateAccessibilityElement also does when it reads `activated` afterwards.
    runLoop().perform([&] { app_->start(); });
    changed();
}

void WebHost::resize(platform::Size size, double devicePixelRatio) {
    // The scale is given before the size so the app lays out the new size at the new ratio; the
    // presentation stays as the app already has it.
    surface_.setScreen(size, devicePixelRatio);
    runLoop().perform([&] {
        app_->setScreenScale(surface_.devicePixelRatio());
        app_->setSize(app_->presentation(), surface_.size());
    });
    changed();
}

void WebHost::setPresentation(platform::PresentationStyle style, platform::Size size) {
    // The pixel ratio is kept and only the size changes; the app gets the size for the new style
    // before setPresentation announces the style, so it is already laid out at the target size
    // when the switch arrives.
    surface_.setScreen(size, surface_.devicePixelRatio());
    runLoop().perform([&] {
        app_->setScreenScale(surface_.devicePixelRatio());
        app_->setSize(style, surface_.size());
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
    runLoop().perform([&] { window()->sendStylusDoubleTap(); });
    changed();
}

void WebHost::touch(int64_t pointerId, platform::TouchKind kind, WebTouchPhase phase,
                    std::span<const WebTouchSample> samples) {
    // An empty batch sends nothing and marks nothing changed.
    if (samples.empty()) return;
    window()->sendInput(WebSurface::touchInput(pointerId, kind, phase, samples));
    changed();
}

void WebHost::hover(int64_t pointerId, platform::TouchKind kind, WebGesturePhase phase,
                    platform::Point location, double time) {
    window()->sendInput(WebSurface::hoverInput(pointerId, kind, phase, location, time));
    changed();
}

void WebHost::zoom(WebGesturePhase phase, double scale, platform::Point center) {
    window()->sendZoom(WebSurface::zoomPhase(phase), scale, center);
    changed();
}

bool WebHost::render() {
    // When nothing was drawn the accessibility list is not rebuilt, so its version only moves on
    // frames that drew.
    if (!surface_.render(*window())) return false;
    // Controls that come, go or move change pixels too; a new version tells the page
    // to read the list again.
    accessibilityElements();
    return true;
}

void WebHost::insertSticker(const std::shared_ptr<platform::Sticker>& sticker,
                            platform::Conversation::Completion completion) {
    // Ids start at 1 and only grow. The completion is stored before the page is called, so a page
    // that answers with finishInsertion inside the callback still finds it.
    const int requestId = nextRequestId_++;
    pendingInsertions_[requestId] = std::move(completion);
    if (callbacks_.insertSticker)
        callbacks_.insertSticker(requestId, sticker->imageData(), sticker->localizedDescription());
    else
        finishInsertion(requestId, "The conversation cannot show stickers.");
}

void WebHost::finishInsertion(int requestId, std::optional<std::string> error) {
    const auto pending = pendingInsertions_.find(requestId);
    // Unknown or already finished ids end here, which makes a second answer for the same request
    // do nothing.
    if (pending == pendingInsertions_.end()) return;
    auto completion = std::move(pending->second);
    // The entry is erased before the completion runs, so a completion that re-enters
    // finishInsertion with the same id finds nothing.
    pendingInsertions_.erase(pending);
    runLoop().perform([&] {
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
        // An element is dropped only when its window frame misses the window's bounds entirely;
        // one that is partly off screen stays.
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
        // Ids are positions in this pass, 1 for the first listed view, not properties of the views
        // themselves.
        json += "{\"id\":" + std::to_string(++id) + ",\"label\":";
        appendJsonString(json, view->accessibilityLabel);
        json += ",\"x\":" + jsonNumber(frame.minX()) + ",\"y\":" + jsonNumber(frame.minY()) +
                ",\"width\":" + jsonNumber(frame.width()) +
                ",\"height\":" + jsonNumber(frame.height()) +
                ",\"selected\":" + (view->isAccessibilitySelected() ? "true" : "false") + "}";
    }
    json += "]";
    // The version rises only when the text differs, so repeated calls over an unchanged layout
    // leave it steady.
    if (json != accessibilityJson_) {
        accessibilityJson_ = std::move(json);
        ++accessibilityVersion_;
    }
    return accessibilityJson_;
}

bool WebHost::activateAccessibilityElement(int id) {
    // The list is taken afresh, so an id names whatever is at that position now, which may differ
    // from the list the page last read if the layout moved.
    const auto views = accessibleViews();
    if (id < 1 || static_cast<std::size_t>(id) > views.size()) return false;
    bool activated = false;
    runLoop().perform([&] { activated = views[id - 1]->accessibilityActivate(); });
    changed();
    return activated;
}

} // namespace dotloom
