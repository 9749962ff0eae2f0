#pragma once

#include "platform/ui/DeviceTransform.h"
#include "platform/ui/Rasterizer.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {

class ShapeLayer;
class View;

// Finds the device pixels in which a view tree's frame may differ from the frame
// before, so that the renderer need redraw only those over the previous frame:
//
//     const PixelBox damage = tracker.update(root, scale);
//     Renderer::render(root, scale, framebuffer, damage); // same framebuffer every time
//
// Each update notes, in drawing order, what every visible layer paints: before its
// sublayers its background, image and path stroke, after them its border, each
// with its device rectangle, clip, colours at their opacity, corner radius, image,
// sampling filter and path. The frame can differ only where a note changed: at the
// old and new pixels of every changed note, and at those of notes that appeared or
// went. An image replaced by another of the same size and drawn alike damages only
// the pixels that show the image pixels that differ.
//
// The cost is a walk of the layers, plus a comparison of the pixels of replaced
// images and of the points of changed paths.
class DamageTracker {
  public:
    DamageTracker();
    ~DamageTracker();
    DamageTracker(const DamageTracker&) = delete;
    DamageTracker& operator=(const DamageTracker&) = delete;

    // Lays the tree out and returns the pixels that may differ from the frame of the
    // previous call: the whole frame on the first call, after `invalidate` and when
    // the frame's size or scale or its background coat changed; an empty box when
    // nothing visible changed.
    PixelBox update(View& root, double scale);
    // Makes the next update return the whole frame (say, when the pixels were lost).
    void invalidate() { valid_ = false; }

  private:
    struct Paint;
    struct PathSnapshot;
    // What the whole frame depends on besides its layers.
    struct Frame {
        PixelBox all;
        double scale = 0;
        std::optional<Rgba8> coat;
        friend bool operator==(const Frame&, const Frame&) = default;
    };

    void note(const Layer& layer, const DeviceTransform& parent, double opacity,
              const PixelBox& clip, bool skipBackground, int depth);
    void noteContents(const Layer& layer, const Rect& device, const DeviceTransform& own,
                      double opacity, Paint& paint, PixelBox& box) const;
    std::shared_ptr<const PathSnapshot> snapshot(const ShapeLayer& shape) const;
    PixelBox changes() const;

    std::vector<Paint> paints_; // the previous frame's, in drawing order
    std::vector<Paint> next_;
    Frame frame_;
    bool valid_ = false;
};

} // namespace platform
