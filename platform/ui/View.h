#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/Layer.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

enum class Appearance { light, dark };

// The environment a view is shown in; views inherit it from their superview.
struct TraitCollection {
    Appearance appearance = Appearance::light;
    friend bool operator==(const TraitCollection&, const TraitCollection&) = default;
};

// A rectangle on screen in a tree of views. Geometry follows the usual model:
// `bounds` is the view's own coordinate system (its origin is the scroll offset of
// a scroll view), `center` places it in the superview, and a uniform `scale`
// (the zoom of a zoomed view) enlarges it there; `frame` is derived from the three.
//
// Size changes arrive through the virtual `setBounds`, so a subclass can react to
// them; scrolling moves only the bounds' origin and does not call it.
class View : public std::enable_shared_from_this<View> {
public:
    explicit View(Rect frame = {});
    virtual ~View() = default;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    static std::shared_ptr<View> make(Rect frame = {}) { return std::make_shared<View>(frame); }

    // Geometry.
    Rect frame() const;
    void setFrame(const Rect& frame);
    Rect bounds() const { return bounds_; }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return center_; }
    void setCenter(Point center);
    double scale() const { return scale_; }
    void setScale(double scale);

    // The tree. Parents are weak; a view keeps its subviews alive.
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, size_t index);
    void removeFromSuperview();
    bool isDescendant(const View& ancestor) const;

    // Appearance and interaction.
    bool isHidden() const { return layer_->hidden; }
    void setHidden(bool hidden) { layer_->hidden = hidden; }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    std::optional<Color> backgroundColor() const { return layer_->backgroundColor; }
    void setBackgroundColor(std::optional<Color> color) { layer_->backgroundColor = color; }
    Color tintColor() const;
    void setTintColor(std::optional<Color> color) { tintColor_ = color; }
    const LayerRef& layer() const { return layer_; }

    // Safe area: insets set on a view (by a host on its root) narrow the area that
    // is clear of bars; subviews inherit the part of their parent's insets they overlap.
    virtual EdgeInsets safeAreaInsets() const;
    void setSafeAreaInsets(const EdgeInsets& insets) { ownSafeAreaInsets_ = insets; }
    Rect safeAreaLayoutFrame() const { return insetRect(bounds_, safeAreaInsets()); }

    // Traits: an override on a view applies to it and its subtree.
    TraitCollection traitCollection() const;
    void setAppearanceOverride(std::optional<Appearance> appearance);
    virtual void traitCollectionDidChange(const TraitCollection& previous) { (void)previous; }

    // Layout: `layoutSubviews` runs in `layoutIfNeeded` after `setNeedsLayout`.
    virtual void layoutSubviews() {}
    void setNeedsLayout() { needsLayout_ = true; }
    void layoutIfNeeded();

    // Coordinate conversion between any two views of one tree.
    Point convertToWindow(Point point) const;
    Point convertFromWindow(Point point) const;
    Point convert(Point point, const View* to) const;

protected:
    void notifyTraitChange(const TraitCollection& previous);

private:
    void syncLayerFrame();

    Rect bounds_;
    Point center_;
    double scale_ = 1;
    std::vector<std::shared_ptr<View>> subviews_;
    std::weak_ptr<View> superview_;
    LayerRef layer_ = Layer::make();
    bool userInteractionEnabled_ = true;
    bool needsLayout_ = true;
    std::optional<Color> tintColor_;
    std::optional<EdgeInsets> ownSafeAreaInsets_;
    std::optional<Appearance> appearanceOverride_;
};

using ViewRef = std::shared_ptr<View>;

} // namespace platform
