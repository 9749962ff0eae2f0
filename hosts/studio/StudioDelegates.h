#pragma once

#include "kit/document/EditorDelegate.h"
#include "kit/document/PaintParticlesDelegate.h"
#include "kit/document/RecentColorDelegate.h"
#include "kit/document/ToolDelegate.h"

#include <optional>

namespace dotloom {

class StudioHost;

// The kit's callbacks into the Studio: each one that changes what the chrome shows
// (tool, colour, recent colours, the picture and its history) tells the host.
class StudioDelegates : public ToolDelegate,
                        public EditorDelegate,
                        public RecentColorDelegate,
                        public PaintParticlesDelegate {
  public:
    explicit StudioDelegates(StudioHost& host) : host_(host) {}

    void toolChanged(const Tool& tool) override;
    std::optional<PixelPoint> hoverPoint() const override { return hoverPoint_; }
    void setHoverPoint(std::optional<PixelPoint> point) override { hoverPoint_ = point; }
    // The eyedropper's colour becomes the current colour.
    void eyedropped(const ColorComponents& colorComponents, PixelPoint at) override;
    void documentChanged() override;
    void addRecentColor(const ColorComponents& colorComponents) override;
    // An editor shows the exact pixels under the brush, so no paint effect is drawn.
    void paintParticles(platform::BitmapContext&, const platform::Color&, PixelPoint) override {}

  private:
    StudioHost& host_;
    std::optional<PixelPoint> hoverPoint_;
};

} // namespace dotloom
