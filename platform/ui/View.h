#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/DynamicColor.h"
#include "platform/ui/Layer.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/Touch.h"
#include "platform/ui/TraitCollection.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class GestureRecognizer;
class Interaction;
class UndoManager;
class Window;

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
    // The background as resolved for the view's present appearance; a dynamic colour
    // is resolved again whenever the appearance changes.
    std::optional<Color> backgroundColor() const { return layer_->backgroundColor; }
    void setBackgroundColor(std::optional<DynamicColor> color);
    double alpha() const { return layer_->opacity; }
    void setAlpha(double alpha);
    // The layer's corner radius, settable by key as "cornerRadius" too.
    double cornerRadius() const { return layer_->cornerRadius; }
    void setCornerRadius(double radius);
    bool setValue(double value, std::string_view key);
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

    // Called after the view was added to a superview (or removed: superview null).
    virtual void didMoveToSuperview() {}

    // Layout: `layoutSubviews` runs in `layoutIfNeeded` after `setNeedsLayout`.
    virtual void layoutSubviews() {}
    void setNeedsLayout() { needsLayout_ = true; }
    // The intrinsic size changed: the superview lays its subviews out again.
    void invalidateIntrinsicContentSize() {
        if (auto parent = superview()) parent->setNeedsLayout();
    }
    void layoutIfNeeded();

    // Constraints whose first item is this view; see LayoutConstraint.
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesMask_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates);
    const std::vector<LayoutConstraintRef>& constraints() const { return constraints_; }
    // Pins the four edges to those of `other` (superview or sibling), inset by `insets`.
    void pinEdges(const std::shared_ptr<View>& other, const EdgeInsets& insets = {});
    // The size the content wants, or negative components for none.
    virtual Size intrinsicContentSize() const { return {-1, -1}; }

    // Touches reach the hit view after its gesture recognisers have seen them. By
    // default a view passes them on to its superview.
    virtual void touchesBegan(const TouchSet& touches, const Event* event);
    virtual void touchesMoved(const TouchSet& touches, const Event* event);
    virtual void touchesEnded(const TouchSet& touches, const Event* event);
    virtual void touchesCancelled(const TouchSet& touches, const Event* event);
    // When false (the default) a view that follows a touch receives no other touch
    // until that one ends; the recognisers still see them all.
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }

    // The deepest visible, interactive view under `point` (in this view's coordinates).
    virtual std::shared_ptr<View> hitTest(Point point);
    virtual bool pointInside(Point point) const;
    // The window at the root of this view's tree, if it is one.
    std::shared_ptr<Window> window() const;

    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return gestureRecognizers_;
    }
    void addInteraction(const std::shared_ptr<Interaction>& interaction);
    void removeInteraction(const std::shared_ptr<Interaction>& interaction);
    const std::vector<std::shared_ptr<Interaction>>& interactions() const { return interactions_; }

    // The undo manager that edit commands reaching this view use: the superview's
    // unless a view provides its own.
    virtual std::shared_ptr<UndoManager> undoManager() const;

    // Assistive technology: a view with a label is an element people can reach by
    // keyboard or screen reader; activating it does what a tap would.
    std::string accessibilityLabel;
    bool isAccessibilityElement() const { return !accessibilityLabel.empty() && !isHidden(); }
    virtual bool accessibilityActivate() { return false; }
    virtual bool isAccessibilitySelected() const { return false; }

    // Coordinate conversion between any two views of one tree.
    Point convertToWindow(Point point) const;
    Point convertFromWindow(Point point) const;
    Point convert(Point point, const View* to) const;

  protected:
    void notifyTraitChange(const TraitCollection& previous);

  private:
    friend struct LayoutConstraint;
    void syncLayerFrame();
    void applyConstraints();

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
    std::optional<DynamicColor> background_;
    bool translatesMask_ = true;
    bool multipleTouchEnabled_ = false;
    std::vector<LayoutConstraintRef> constraints_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
    std::vector<std::shared_ptr<Interaction>> interactions_;
};

using ViewRef = std::shared_ptr<View>;

} // namespace platform
