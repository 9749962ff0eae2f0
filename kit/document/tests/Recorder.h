#pragma once

#include "kit/canvas/CanvasView.h"
#include "kit/document/DocumentController.h"

#include <algorithm>
#include <string>
#include <vector>

namespace dotloom::test {

// Implements every interface the controller calls and logs the calls in order.
struct Recorder : ToolDelegate,
                  EditorDelegate,
                  RecentColorDelegate,
                  PaintParticlesDelegate,
                  CanvasViewDelegate {
    std::vector<std::string> log;
    std::vector<Tool> tools;
    std::optional<PixelPoint> hover;
    int hoverSets = 0;
    std::vector<std::pair<ColorComponents, PixelPoint>> eyedrops;
    std::vector<ColorComponents> recentColors;
    std::vector<std::pair<platform::Color, PixelPoint>> particles;
    platform::ImageRef imageSeenAfterRefresh;

    int count(const std::string& entry) const {
        return int(std::count(log.begin(), log.end(), entry));
    }

    // Connects to every delegate slot of a controller (and of its canvas).
    static std::shared_ptr<Recorder> attach(DocumentController& controller) {
        auto recorder = std::make_shared<Recorder>();
        controller.toolDelegate = recorder;
        controller.editorDelegate = recorder;
        controller.recentColorDelegate = recorder;
        controller.paintParticlesDelegate = recorder;
        if (auto canvas = controller.canvasView.lock()) canvas->canvasDelegate = recorder;
        return recorder;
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
    void canvasViewWillRefresh(CanvasView&) override { log.push_back("willRefresh"); }
    void canvasViewDidRefresh(CanvasView& c) override {
        imageSeenAfterRefresh = c.spriteView->image();
        log.push_back("didRefresh");
    }
    void canvasViewTouchesBegan(CanvasView&) override { log.push_back("touchesBegan"); }
    void canvasViewTouchesEnded(CanvasView&) override { log.push_back("touchesEnded"); }
    void showColorPalette() override { log.push_back("showColorPalette"); }
};

} // namespace dotloom::test
