/*
 * Test double that stands in for a controller's canvas view and all four of its delegates at once,
 * recording each callback so tests can check which calls the controller made and in what order.
 * attach makes one shared Recorder and assigns it to the controller's delegate pointers and canvas
 * view; tests then drive the controller and read the log, or the per-callback vectors and
 * counters. Hover, tool size and move snapshot callbacks only update fields and never reach the
 * log, so count cannot see them.
 */
#pragma once

#include "kit/document/DocumentController.h"

#include <algorithm>
#include <string>
#include <vector>

namespace dotloom::test {

// Implements every interface the controller calls and logs the calls in order;
// attached, it is the controller's view as well as its delegates.
struct Recorder : ToolDelegate,
                  EditorDelegate,
                  RecentColorDelegate,
                  PaintParticlesDelegate,
                  DocumentView {
    std::vector<std::string> log;
    std::vector<Tool> tools;
    // Returned by hoverPoint and overwritten by setHoverPoint, so the controller reads back
    // whatever it last set.
    std::optional<PixelPoint> hover;
    // Counts every setHoverPoint call, including ones that set the same point or clear it.
    int hoverSets = 0;
    std::vector<std::pair<ColorComponents, PixelPoint>> eyedrops;
    std::vector<ColorComponents> recentColors;
    std::vector<std::pair<platform::Color, PixelPoint>> particles;
    platform::ImageRef shownImage;
    PixelSize toolSize{1, 1};
    int sizeChanges = 0;
    int snapshots = 0;

    // Counts exact matches in the log, so a test can check how many times, say, "showImage" was
    // sent during one event; a name never logged gives 0.
    int count(const std::string& entry) const {
        return int(std::count(log.begin(), log.end(), entry));
    }

    // Becomes the view and every delegate of a controller.
    static std::shared_ptr<Recorder> attach(DocumentController& controller) {
        auto recorder = std::make_shared<Recorder>();
        // The caller keeps the returned pointer to read the recordings after driving the
        // controller.
        connectDelegates(controller, recorder);
        controller.canvasView = recorder;
        return recorder;
    }
    // Separate from attach so a test can wire up the delegates without also making the recorder
    // the canvas view.
    static void connectDelegates(DocumentController& controller,
                                 const std::shared_ptr<Recorder>& recorder) {
        controller.toolDelegate = recorder;
        controller.editorDelegate = recorder;
        controller.recentColorDelegate = recorder;
        controller.paintParticlesDelegate = recorder;
    }

    void toolChanged(const Tool& tool) override {
        tools.push_back(tool);
        log.push_back("toolChanged");
    }
    std::optional<PixelPoint> hoverPoint() const override { return hover; }
    void setHoverPoint(std::optional<PixelPoint> point) override {
        hover = point;
        ++hoverSets;
    }
    void eyedropped(const ColorComponents& c, PixelPoint at) override {
        eyedrops.push_back({c, at});
        log.push_back("eyedropped");
    }
    void documentChanged() override { log.push_back("documentChanged"); }
    void addRecentColor(const ColorComponents& c) override {
        recentColors.push_back(c);
        log.push_back("addRecentColor");
    }
    void paintParticles(platform::BitmapContext&, const platform::Color& color,
                        PixelPoint at) override {
        particles.push_back({color, at});
        log.push_back("paintParticles");
    }
    void showDocumentImage(platform::ImageRef image) override {
        // Keeps only the latest image, so after a redo it holds the last picture the view was
        // given.
        shownImage = std::move(image);
        log.push_back("showImage");
    }
    void toolSizeChanged(PixelSize size) override { toolSize = size; }
    void documentSizeChanged() override {
        ++sizeChanges;
        log.push_back("sizeChanged");
    }
    void moveSnapshotTaken(const platform::Image&) override { ++snapshots; }
};

} // namespace dotloom::test
