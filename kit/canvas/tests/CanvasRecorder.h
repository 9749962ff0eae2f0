/*
 * Combines the document Recorder with CanvasViewDelegate, so canvas callbacks append their names
 * to the same log as the document's events and tests can check their order. attach connects one
 * recorder to both the controller and the canvas.
 */
#pragma once

#include "kit/canvas/CanvasView.h"
#include "kit/document/tests/Recorder.h"

namespace dotloom::test {

// A recorder that also hears the canvas's own callbacks; the canvas stays the
// controller's view.
struct CanvasRecorder : Recorder, CanvasViewDelegate {
    platform::ImageRef imageSeenAfterRefresh;

    static std::shared_ptr<CanvasRecorder> attach(CanvasView& canvas) {
        auto recorder = std::make_shared<CanvasRecorder>();
        connectDelegates(*canvas.documentController, recorder);
        canvas.canvasDelegate = recorder;
        return recorder;
    }

    void canvasViewWillRefresh(CanvasView&) override { log.push_back("willRefresh"); }
    void canvasViewDidRefresh(CanvasView& c) override {
        // Keeps the image shown at refresh time, so tests can compare it with what the sprite view
        // shows later.
        imageSeenAfterRefresh = c.spriteView->image();
        log.push_back("didRefresh");
    }
    void canvasViewTouchesBegan(CanvasView&) override { log.push_back("touchesBegan"); }
    void canvasViewTouchesEnded(CanvasView&) override { log.push_back("touchesEnded"); }
    void showColorPalette() override { log.push_back("showColorPalette"); }
};

} // namespace dotloom::test
