#pragma once

#include "kit/canvas/CanvasView.h"
#include "kit/canvas/tests/CanvasRecorder.h"
#include "kit/document/DocumentController.h"
#include "kit/document/tests/DocumentFixture.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UndoManager.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/ui/PencilInteraction.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace dotloom::test {

// A canvas on screen the way a host sets it up: in a window, with a W × H bitmap,
// an undo manager, every delegate recording, `setupView` done and its deferred fit
// run on the manual clock. Input goes through the window's touch pipeline. The
// system settings are restored afterwards.
struct CanvasFixture {
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    std::shared_ptr<platform::RunLoop> loop = std::make_shared<platform::RunLoop>(clock);
    platform::SystemSettings savedSettings = platform::SystemSettings::shared();
    double savedScreenScale = platform::Screen::main().scale();
    platform::WindowRef window;
    CanvasViewRef canvas;
    DocumentControllerRef document;
    std::shared_ptr<platform::UndoManager> undoManager;
    std::shared_ptr<CanvasRecorder> recorder;

    explicit CanvasFixture(int64_t width = 16, int64_t height = 16,
                           platform::Size screen = {375, 600},
                           platform::Appearance appearance = platform::Appearance::light) {
        platform::RunLoop::setMain(loop);
        undoManager = std::make_shared<platform::UndoManager>(loop.get());
        window = platform::Window::make({0, 0, screen.width, screen.height});
        canvas = CanvasView::make({0, 0, screen.width, screen.height});
        window->setAppearanceOverride(appearance);
        window->addSubview(canvas);
        document = canvas->documentController;
        document->setContext(platform::BitmapContext::make(width, height));
        document->undoManager = undoManager;
        recorder = CanvasRecorder::attach(*canvas);
        canvas->setupView();
        loop->advance(0.2); // the deferred fit, then the end of its override
        recorder->log.clear();
    }
    ~CanvasFixture() {
        platform::SystemSettings::shared() = savedSettings;
        platform::Screen::main().setScale(savedScreenScale);
        platform::RunLoop::setMain(nullptr);
    }
    CanvasFixture(const CanvasFixture&) = delete;
    CanvasFixture& operator=(const CanvasFixture&) = delete;

    // The user's system settings, read by the canvas at each use.
    void prefersPencilOnlyDrawing(bool prefers = true) {
        platform::SystemSettings::shared().prefersPencilOnlyDrawing = prefers;
    }
    void preferredTapAction(platform::PencilPreferredAction action) {
        platform::SystemSettings::shared().preferredTapAction = action;
    }

    // --- Where things are -------------------------------------------------------

    double s() const { return canvas->spriteZoomScale(); }
    // A place on the sprite, in pixels (3.5 is the middle of column 3), in window points.
    platform::Point at(double x, double y) const {
        return canvas->spriteView->convertToWindow({s() * x, s() * y});
    }
    platform::Point centre(PixelPoint p) const { return at(double(p.x) + 0.5, double(p.y) + 0.5); }

    std::string picture() const { return test::picture(*document->context()); }
    void set(PixelPoint p, const ColorComponents& c) const {
        ContextDataManager(*document->context()).setColorComponents(c, p);
    }
    ColorComponents pixel(PixelPoint p) const {
        return ContextDataManager(*document->context()).colorComponents(p);
    }

    // --- Input ---------------------------------------------------------------------

    void send(platform::InputPhase phase, int64_t id, platform::Point where,
              platform::TouchKind kind = platform::TouchKind::finger,
              const std::vector<platform::Point>& earlier = {}) {
        platform::PointerInput input;
        input.pointerId = id;
        input.kind = kind;
        input.phase = phase;
        input.location = where;
        for (const auto& p : earlier)
            input.coalesced.push_back({p, {}, 0});
        window->sendInput(input);
    }
    void down(platform::Point p, int64_t id = 1,
              platform::TouchKind kind = platform::TouchKind::finger) {
        send(platform::InputPhase::began, id, p, kind);
    }
    void move(platform::Point p, int64_t id = 1,
              platform::TouchKind kind = platform::TouchKind::finger,
              const std::vector<platform::Point>& earlier = {}) {
        send(platform::InputPhase::moved, id, p, kind, earlier);
    }
    void up(platform::Point p, int64_t id = 1,
            platform::TouchKind kind = platform::TouchKind::finger) {
        send(platform::InputPhase::ended, id, p, kind);
    }

    // One touch through the middles of `pixels`: down on the first, then one event
    // for the rest with every pixel but the last as a coalesced sample, then up.
    void stroke(const std::vector<PixelPoint>& pixels,
                platform::TouchKind kind = platform::TouchKind::finger, int64_t id = 1) {
        down(centre(pixels.front()), id, kind);
        if (pixels.size() > 1) {
            std::vector<platform::Point> earlier;
            for (size_t i = 1; i + 1 < pixels.size(); ++i)
                earlier.push_back(centre(pixels[i]));
            move(centre(pixels.back()), id, kind, earlier);
        }
        up(centre(pixels.back()), id, kind);
        // Tap recognisers hold an end back until they fail; let them.
        loop->advance(0.5);
    }
    void tap(PixelPoint p, platform::TouchKind kind = platform::TouchKind::finger) {
        stroke({p}, kind);
    }

    // Fingers landing together on the sprite, spaced apart, then lifting together.
    void multiFingerTap(int fingers, int64_t firstId = 10) {
        for (int i = 0; i < fingers; ++i)
            down(centre({2 + 3 * i, 8}), firstId + i);
        for (int i = 0; i < fingers; ++i)
            up(centre({2 + 3 * i, 8}), firstId + i);
        loop->advance(0.5);
    }
};

// A 16 × 16 picture with `marks` in colour `c` (see the legend) and the rest clear.
inline std::string marked(const std::vector<PixelPoint>& marks, char c = 'K') {
    std::string text;
    for (int64_t y = 0; y < 16; ++y)
        text += std::string(16, '.') + "\n";
    for (PixelPoint p : marks)
        text[size_t(p.y * 17 + p.x)] = c;
    return text;
}

// A row of pixels from (x0, y) to (x1, y).
inline std::vector<PixelPoint> row(int64_t y, int64_t x0, int64_t x1) {
    std::vector<PixelPoint> pixels;
    for (int64_t x = x0; x <= x1; ++x)
        pixels.push_back({x, y});
    return pixels;
}

} // namespace dotloom::test
