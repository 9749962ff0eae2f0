/*
 * Implements View's geometry, tree, traits, hit testing and constraint layout. Geometry is stored
 * as bounds, center and scale, and frame is computed from them. Each setter that changes them
 * copies the result to the layer through `syncLayerFrame`. Tree edits keep subviews and sublayers
 * in the same order, then report trait changes and `didMoveToSuperview`. Tint, traits, safe area
 * and undo manager are resolved by walking up the superviews. `layoutIfNeeded` runs top down: a
 * view that needs layout applies its children's constraints, then its own `layoutSubviews`, then
 * recurses into every child.
 */
#include "platform/ui/View.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace platform {

View::View(Rect frame) {
    setFrame(frame);
}

Rect View::frame() const {
    // Example: bounds 100×50, scale 2 and center (150,100) give the frame (50,50,200,100).
    const double w = bounds_.size.width * scale_, h = bounds_.size.height * scale_;
    return {center_.x - w / 2, center_.y - h / 2, w, h};
}

void View::setFrame(const Rect& frame) {
    // Any non-finite component leaves the view unchanged.
    if (!std::isfinite(frame.origin.x) || !std::isfinite(frame.origin.y) ||
        !std::isfinite(frame.size.width) || !std::isfinite(frame.size.height))
        return;
    center_ = {frame.midX(), frame.midY()};
    Rect b = bounds_;
    // The bounds keep their origin (the scroll offset) and take the frame size divided by scale.
    // Only a real size change goes through `setBounds`, which marks the view for layout.
    b.size = {frame.size.width / scale_, frame.size.height / scale_};
    if (b.size == bounds_.size)
        syncLayerFrame();
    else
        setBounds(b);
}

void View::setBounds(const Rect& bounds) {
    // Every call marks the view for layout, even when only the origin changes.
    bounds_ = bounds;
    needsLayout_ = true;
    syncLayerFrame();
}

void View::setCenter(Point center) {
    if (!std::isfinite(center.x) || !std::isfinite(center.y)) return;
    center_ = center;
    syncLayerFrame();
}

void View::setScale(double scale) {
    // `!(scale > 0)` also rejects NaN. Zero and negative scales are ignored because `setFrame` and
    // the coordinate conversions divide by the scale.
    if (!(scale > 0) || !std::isfinite(scale)) return;
    scale_ = scale;
    syncLayerFrame();
}

void View::syncLayerFrame() {
    layer_->frame = frame();
    layer_->boundsOrigin = bounds_.origin;
    layer_->scale = scale_;
}

void View::addSubview(const std::shared_ptr<View>& view) {
    insertSubview(view, subviews_.size());
}

void View::insertSubview(const std::shared_ptr<View>& view, size_t index) {
    // This rejects null, the view itself, and any ancestor of this view; the last would create a
    // cycle.
    if (!view || view.get() == this || isDescendant(*view)) return;
    // The traits are captured before the view leaves its old tree, so a change caused by the move
    // is detected after insertion.
    const TraitCollection previous = view->traitCollection();
    view->removeFromSuperview();
    view->superview_ = weak_from_this();
    // The index is clamped to the end. When the view moves within this same list, the index counts
    // positions after its removal.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<long>(index), view);
    // Subviews' layers are sublayers too, in subview order: a layer added to this
    // view's layer later lies above the subviews there are now.
    const Layer* below =
        index + 1 < subviews_.size() ? subviews_[index + 1]->layer_.get() : nullptr;
    // The new layer goes below the layer of the subview that now follows it, or on top when it is
    // last.
    layer_->insertSublayer(view->layer_, below);
    if (view->traitCollection() != previous) view->notifyTraitChange(previous);
    view->didMoveToSuperview();
}

void View::removeFromSuperview() {
    // Without this, erasing the view from the parent's list could destroy it before
    // `didMoveToSuperview` runs below.
    auto self = weak_from_this().lock(); // the parent may hold the last reference
    auto parent = superview_.lock();
    // The link is cleared even when the parent has expired, but `didMoveToSuperview` runs only
    // when there was a live parent to leave.
    superview_.reset();
    if (!parent) return;
    layer_->removeFromSuperlayer();
    auto& siblings = parent->subviews_;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                  [this](const ViewRef& v) { return v.get() == this; }),
                   siblings.end());
    didMoveToSuperview();
}

bool View::isDescendant(const View& ancestor) const {
    for (auto v = superview(); v; v = v->superview())
        if (v.get() == &ancestor) return true;
    return false;
}

Color View::tintColor() const {
    if (tintColor_) return *tintColor_;
    if (auto parent = superview()) return parent->tintColor();
    return Color::sRGB(0, 122 / 255.0, 1, 1);
}

EdgeInsets View::safeAreaInsets() const {
    if (ownSafeAreaInsets_) return *ownSafeAreaInsets_;
    auto parent = superview();
    if (!parent) return {};
    // Both in the parent's bounds coordinates, which a scroll offset shifts alike. A
    // view that reaches past a bar is covered by no more than the bar.
    const EdgeInsets bars = parent->safeAreaInsets();
    // Example: parent bounds (0,0,320,480) with a top bar of 44 give a safe minY of 44. A child at
    // minY 20 is covered by 24, one at minY −30 by no more than 44, and one at minY 100 by 0.
    const Rect safe = insetRect(parent->bounds(), bars);
    const Rect mine = frame();
    // Insets are converted into the view's own points by dividing by its scale.
    auto covered = [this](double v, double bar) { return std::clamp(v, 0.0, bar) / scale_; };
    return {covered(safe.minY() - mine.minY(), bars.top),
            covered(safe.minX() - mine.minX(), bars.left),
            covered(mine.maxY() - safe.maxY(), bars.bottom),
            covered(mine.maxX() - safe.maxX(), bars.right)};
}

TraitCollection View::traitCollection() const {
    // An override on this view wins over anything inherited.
    if (appearanceOverride_) return {*appearanceOverride_};
    if (auto parent = superview()) return parent->traitCollection();
    return {};
}

void View::setAppearanceOverride(std::optional<Appearance> appearance) {
    const TraitCollection previous = traitCollection();
    appearanceOverride_ = appearance;
    if (traitCollection() != previous) notifyTraitChange(previous);
}

void View::notifyTraitChange(const TraitCollection& previous) {
    // A dynamic background is resolved again for the new appearance before the subclass hook sees
    // the change.
    if (background_) layer_->backgroundColor = background_->resolved(traitCollection());
    traitCollectionDidChange(previous);
    // The loop iterates over a copy, because the callbacks may change the subview list. Children
    // with their own override are skipped; their traits cannot have changed.
    for (auto& child : std::vector<ViewRef>(subviews_))
        if (!child->appearanceOverride_) child->notifyTraitChange(previous);
}

void View::layoutIfNeeded() {
    if (needsLayout_) {
        needsLayout_ = false;
        // The children's constraints are applied before `layoutSubviews`, so that hook sees the
        // constrained frames.
        for (auto& child : std::vector<ViewRef>(subviews_))
            child->applyConstraints();
        layoutSubviews();
    }
    // The recursion reaches every child, whether or not this view needed layout.
    for (auto& child : std::vector<ViewRef>(subviews_))
        child->layoutIfNeeded();
}

Point View::convertToWindow(Point p) const {
    const View* view = this;
    // Each step maps bounds coordinates to the superview's: subtract the bounds origin, multiply
    // by scale, add the frame origin. Example: (10,10) with bounds origin (0,5), scale 2 and frame
    // origin (100,0) gives (120,10). The result is in the root's coordinates.
    while (view) {
        const Rect f = view->frame();
        p = {f.origin.x + (p.x - view->bounds_.origin.x) * view->scale_,
             f.origin.y + (p.y - view->bounds_.origin.y) * view->scale_};
        auto parent = view->superview();
        view = parent.get();
    }
    return p;
}

Point View::convertFromWindow(Point p) const {
    // The root's mapping is undone first, then each view's own, by recursing down from the top.
    if (auto parent = superview()) p = parent->convertFromWindow(p);
    const Rect f = frame();
    return {(p.x - f.origin.x) / scale_ + bounds_.origin.x,
            (p.y - f.origin.y) / scale_ + bounds_.origin.y};
}

Point View::convert(Point point, const View* to) const {
    const Point inWindow = convertToWindow(point);
    // A null `to` leaves the point in root coordinates.
    return to ? to->convertFromWindow(inWindow) : inWindow;
}

void View::setBackgroundColor(std::optional<DynamicColor> color) {
    background_ = color;
    layer_->backgroundColor =
        color ? std::optional<Color>(color->resolved(traitCollection())) : std::nullopt;
}

void View::setAlpha(double alpha) {
    // Non-finite values are ignored, and other values are clamped to the range 0 to 1.
    if (std::isfinite(alpha)) layer_->opacity = std::clamp(alpha, 0.0, 1.0);
}

void View::setCornerRadius(double radius) {
    // Non-finite values are ignored, and negative radii become 0.
    if (std::isfinite(radius)) layer_->cornerRadius = std::max(radius, 0.0);
}

bool View::setValue(double value, std::string_view key) {
    if (key != "cornerRadius") return false;
    setCornerRadius(value);
    return true;
}

// --- Touches and hit-testing ---

void View::touchesBegan(const TouchSet& touches, const Event* event) {
    // By default each touch method forwards up the chain; the root drops the touches.
    if (auto parent = superview()) parent->touchesBegan(touches, event);
}
void View::touchesMoved(const TouchSet& touches, const Event* event) {
    if (auto parent = superview()) parent->touchesMoved(touches, event);
}
void View::touchesEnded(const TouchSet& touches, const Event* event) {
    if (auto parent = superview()) parent->touchesEnded(touches, event);
}
void View::touchesCancelled(const TouchSet& touches, const Event* event) {
    if (auto parent = superview()) parent->touchesCancelled(touches, event);
}

bool View::pointInside(Point point) const {
    return bounds_.contains(point);
}

std::shared_ptr<View> View::hitTest(Point point) {
    // A hidden or non-interactive view hides its whole subtree from hit testing, as does one with
    // alpha below 0.01.
    if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01) return nullptr;
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !pointInside(point)) return nullptr;
    // Subviews are walked from last to first, so the frontmost subview under the point wins. The
    // point is mapped into the child's bounds coordinates, as one step of `convertFromWindow`
    // does.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const View& child = **it;
        const Rect f = child.frame();
        const Point inChild{(point.x - f.origin.x) / child.scale_ + child.bounds_.origin.x,
                            (point.y - f.origin.y) / child.scale_ + child.bounds_.origin.y};
        // Copy first: a hit test may not keep the subview list stable.
        const ViewRef keep = *it;
        if (auto hit = keep->hitTest(inChild)) return hit;
    }
    // When no subview claims the point, this view is the hit.
    return shared_from_this();
}

std::shared_ptr<Window> View::window() const {
    std::shared_ptr<const View> root = shared_from_this();
    while (auto parent = root->superview())
        root = parent;
    // The result is null when the root is not a Window. The const cast is needed because
    // `shared_from_this` on a const view yields a pointer to const.
    return std::dynamic_pointer_cast<Window>(std::const_pointer_cast<View>(root));
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) return;
    // A recogniser belongs to one view at a time. Re-adding it to the same view moves it to the
    // end of the list.
    if (auto owner = recognizer->view()) owner->removeGestureRecognizer(recognizer);
    recognizer->view_ = weak_from_this();
    gestureRecognizers_.push_back(recognizer);
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto it = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
    if (it == gestureRecognizers_.end()) return;
    gestureRecognizers_.erase(it);
    // Re-enabling afterwards leaves the recogniser enabled once it is detached.
    recognizer->setEnabled(false); // ends whatever it was doing
    recognizer->setEnabled(true);
    recognizer->view_.reset();
}

void View::addInteraction(const std::shared_ptr<Interaction>& interaction) {
    if (!interaction) return;
    // An interaction has one owner, as a recogniser does.
    if (auto owner = interaction->view()) owner->removeInteraction(interaction);
    interaction->view_ = weak_from_this();
    interactions_.push_back(interaction);
}

void View::removeInteraction(const std::shared_ptr<Interaction>& interaction) {
    auto it = std::find(interactions_.begin(), interactions_.end(), interaction);
    if (it == interactions_.end()) return;
    interaction->view_.reset();
    interactions_.erase(it);
}

std::shared_ptr<UndoManager> View::undoManager() const {
    // The request walks up to the root, which returns null unless a subclass provides an undo
    // manager.
    if (auto parent = superview()) return parent->undoManager();
    return nullptr;
}

// --- Constraints ---

void View::setTranslatesAutoresizingMaskIntoConstraints(bool translates) {
    translatesMask_ = translates;
    // The change takes effect immediately against the current superview.
    applyConstraints();
}

void View::pinEdges(const std::shared_ptr<View>& other, const EdgeInsets& insets) {
    auto self = shared_from_this();
    using A = LayoutAttribute;
    // The bottom and trailing constants are negated, so positive insets move those edges inward;
    // for example, a bottom inset of 10 pins the bottom 10 points above the other view's bottom.
    LayoutConstraint::activate(
        {LayoutConstraint::make(self, A::top, other, A::top, insets.top),
         LayoutConstraint::make(self, A::bottom, other, A::bottom, -insets.bottom),
         LayoutConstraint::make(self, A::leading, other, A::leading, insets.left),
         LayoutConstraint::make(self, A::trailing, other, A::trailing, -insets.right)});
}

namespace {

// Each field holds the last constraint found for that attribute along one axis.
struct Axis {
    std::optional<double> start, end, size, center;

    // Start and size of the view along this axis from what the constraints fix.
    std::pair<double, double> solve(double currentStart, double currentSize,
                                    double intrinsic) const {
        // Length priority: an explicit size, then end − start, then twice the distance from start
        // or end to center, then the intrinsic size, otherwise the current size. Example: start 10
        // and center 60 give a length of 100.
        double length = currentSize;
        if (size)
            length = *size;
        else if (start && end)
            length = *end - *start;
        else if (start && center)
            length = 2 * (*center - *start);
        else if (end && center)
            length = 2 * (*end - *center);
        else if (intrinsic >= 0)
            length = intrinsic;
        // Origin priority: start, then end − length, then center − length/2. Example: end 200 with
        // length 50 gives 150.
        double origin = currentStart;
        if (start)
            origin = *start;
        else if (end)
            origin = *end - length;
        else if (center)
            origin = *center - length / 2;
        // A negative length, such as an end before the start, is clamped to 0 while the origin
        // stays.
        return {origin, std::max(length, 0.0)};
    }
};

// The leading edge is always minX and the trailing edge maxX.
double attributeOf(const Rect& r, LayoutAttribute a) {
    switch (a) {
    case LayoutAttribute::top:
        return r.minY();
    case LayoutAttribute::bottom:
        return r.maxY();
    case LayoutAttribute::leading:
        return r.minX();
    case LayoutAttribute::trailing:
        return r.maxX();
    case LayoutAttribute::width:
        return r.width();
    case LayoutAttribute::height:
        return r.height();
    case LayoutAttribute::centerX:
        return r.midX();
    case LayoutAttribute::centerY:
        return r.midY();
    }
    return 0;
}

} // namespace

void View::applyConstraints() {
    auto parent = superview();
    // Without a superview nothing is done. A view with no constraints that translates its mask
    // keeps its frame.
    if (!parent || (constraints_.empty() && translatesMask_)) return;
    Axis h, v;
    for (const auto& c : constraints_) {
        std::optional<double> value;
        auto to = c->toItem.lock();
        // With no live second item, only width and height constants count; positional constraints
        // without an item are skipped.
        if (!to) {
            if (c->attribute == LayoutAttribute::width || c->attribute == LayoutAttribute::height)
                value = c->constant;
        } else if (to == parent) {
            value = attributeOf(parent->bounds(), c->toAttribute) + c->constant;
        } else if (to->superview() == parent) {
            value = attributeOf(to->frame(), c->toAttribute) + c->constant;
        }
        if (!value || !std::isfinite(*value)) continue;
        switch (c->attribute) {
        case LayoutAttribute::top:
            v.start = value;
            break;
        case LayoutAttribute::bottom:
            v.end = value;
            break;
        case LayoutAttribute::height:
            v.size = value;
            break;
        case LayoutAttribute::centerY:
            v.center = value;
            break;
        case LayoutAttribute::leading:
            h.start = value;
            break;
        case LayoutAttribute::trailing:
            h.end = value;
            break;
        case LayoutAttribute::width:
            h.size = value;
            break;
        case LayoutAttribute::centerX:
            h.center = value;
            break;
        }
    }
    // The intrinsic size counts only when the view does not translate its mask.
    Size intrinsic = translatesMask_ ? Size{-1, -1} : intrinsicContentSize();
    // Intrinsic sizes are in the view's own points; a zoomed view shows them larger.
    if (intrinsic.width >= 0) intrinsic.width *= scale_;
    if (intrinsic.height >= 0) intrinsic.height *= scale_;
    const Rect f = frame();
    // When an attribute is unconstrained, the axis falls back to the current frame.
    const auto [x, w] = h.solve(f.origin.x, f.size.width, intrinsic.width);
    const auto [y, hgt] = v.solve(f.origin.y, f.size.height, intrinsic.height);
    const Rect next{x, y, w, hgt};
    // `setFrame` is called only on a change, so an unchanged view is not marked for layout again.
    if (next != f) setFrame(next);
}

} // namespace platform
