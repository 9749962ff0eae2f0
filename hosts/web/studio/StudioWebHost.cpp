/*
 * Runs one StudioHost inside a WebSurface for a browser page. start must come first: it starts the
 * surface clock, sets the screen, creates and starts the StudioHost, and paints the stage colour.
 * Each input method forwards to the StudioHost and then calls changed() so the surface redraws. A
 * touch that leaves a new unnamed history step gets its tool's name. state() caches the JSON until
 * the editor's version moves.
 */
#include "hosts/web/studio/StudioWebHost.h"

#include "hosts/web/studio/StudioState.h"
#include "platform/ui/DynamicColor.h"

namespace dotloom {

void StudioWebHost::start(platform::Size size, double devicePixelRatio, double now,
                          platform::Appearance appearance) {
    surface_.startClock(now);
    // Size and ratio are read back from the surface after setScreen, so the StudioHost gets the
    // surface's own values.
    surface_.setScreen(size, devicePixelRatio);
    StudioHost::Options options;
    options.canvasSize = surface_.size();
    options.screenScale = surface_.devicePixelRatio();
    options.appearance = appearance;
    // A page shares its tab's memory with the browser: half the native history.
    options.historyBudgetBytes = size_t(128) << 20;
    studio_ = std::make_unique<StudioHost>(options);
    studio_->start();
    // Around the sprite the window shows the page's stage colour, so the canvas
    // element and the chrome's stage read as one surface in both appearances.
    const auto grey = [](int value) {
        // Blue sits 5 above red and green: 225 gives (225, 225, 230)/255 and 20 gives (20, 20,
        // 25)/255.
        return platform::Color::sRGB(value / 255.0, value / 255.0, (value + 5) / 255.0);
    };
    // One grey per appearance, chosen by the window's appearance.
    studio_->window()->setBackgroundColor(platform::DynamicColor(grey(225), grey(20)));
    changed();
}

void StudioWebHost::resize(platform::Size size, double devicePixelRatio) {
    surface_.setScreen(size, devicePixelRatio);
    studio_->setCanvasSize(surface_.size(), surface_.devicePixelRatio());
    changed();
}

void StudioWebHost::setAppearance(platform::Appearance appearance) {
    studio_->setAppearance(appearance);
    changed();
}

void StudioWebHost::touch(int64_t pointerId, platform::TouchKind kind, WebTouchPhase phase,
                          std::span<const WebTouchSample> samples) {
    // An empty batch is dropped with no input and no changed().
    if (samples.empty()) return;
    const auto undoManager = studio_->undoManager();
    // The count before the input lets nameNewStep see whether this touch added a step.
    const std::size_t stepsBefore = undoManager ? undoManager->undoCount() : 0;
    studio_->sendInput(WebSurface::touchInput(pointerId, kind, phase, samples));
    nameNewStep(stepsBefore);
    changed();
}

// A stroke, fill or move the canvas registered without a name reads as its tool in
// the history list.
void StudioWebHost::nameNewStep(std::size_t stepsBefore) {
    const auto undoManager = studio_->undoManager();
    // Names only when a new step exists, no undo group is still open, and the top step has no name
    // yet.
    if (!undoManager || undoManager->groupingLevel() > 0 ||
        undoManager->undoCount() <= stepsBefore || !undoManager->undoActionName().empty())
        return;
    std::string name = studioToolName(studio_->tool());
    // Assumes a lowercase first letter: "pencil" becomes "Pencil".
    if (!name.empty()) name[0] = static_cast<char>(name[0] - 'a' + 'A');
    undoManager->setActionName(name);
}

void StudioWebHost::hover(int64_t pointerId, platform::TouchKind kind, WebGesturePhase phase,
                          platform::Point location, double time) {
    studio_->sendInput(WebSurface::hoverInput(pointerId, kind, phase, location, time));
    changed();
}

void StudioWebHost::zoom(WebGesturePhase phase, double scale, platform::Point center) {
    studio_->sendZoom(WebSurface::zoomPhase(phase), scale, center);
    changed();
}

void StudioWebHost::stylusDoubleTap() {
    studio_->stylusDoubleTap();
    changed();
}

bool StudioWebHost::render() {
    // False before start.
    return studio_ && surface_.render(*studio_->window());
}

const std::string& StudioWebHost::state() {
    // stateVersion_ starts at UINT64_MAX, so the first call builds; before start the cached string
    // stays empty.
    if (studio_ && stateVersion_ != studio_->version()) {
        stateVersion_ = studio_->version();
        state_ = studioStateJson(*studio_);
    }
    return state_;
}

} // namespace dotloom
