#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace platform {

View::View(Rect frame) { setFrame(frame); }

Rect View::frame() const {
    const double w = bounds_.size.width * scale_, h = bounds_.size.height * scale_;
    return {center_.x - w / 2, center_.y - h / 2, w, h};
}

void View::setFrame(const Rect& frame) {
    if (!std::isfinite(frame.origin.x) || !std::isfinite(frame.origin.y) ||
        !std::isfinite(frame.size.width) || !std::isfinite(frame.size.height))
        return;
    center_ = {frame.midX(), frame.midY()};
    Rect b = bounds_;
    b.size = {frame.size.width / scale_, frame.size.height / scale_};
    if (b.size == bounds_.size)
        syncLayerFrame();
    else
        setBounds(b);
}

void View::setBounds(const Rect& bounds) {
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
    if (!(scale > 0) || !std::isfinite(scale)) return;
    scale_ = scale;
    syncLayerFrame();
}

void View::syncLayerFrame() { layer_->frame = frame(); }

void View::addSubview(const std::shared_ptr<View>& view) {
    insertSubview(view, subviews_.size());
}

void View::insertSubview(const std::shared_ptr<View>& view, size_t index) {
    if (!view || view.get() == this || isDescendant(*view)) return;
    const TraitCollection previous = view->traitCollection();
    view->removeFromSuperview();
    view->superview_ = weak_from_this();
    subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())),
                     view);
    if (view->traitCollection() != previous) view->notifyTraitChange(previous);
}

void View::removeFromSuperview() {
    auto parent = superview_.lock();
    superview_.reset();
    if (!parent) return;
    auto& siblings = parent->subviews_;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                  [this](const ViewRef& v) { return v.get() == this; }),
                   siblings.end());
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
    const Rect safe = parent->safeAreaLayoutFrame();
    const Rect mine = frame().offsetBy(-parent->bounds().origin.x, -parent->bounds().origin.y);
    auto positive = [this](double v) { return std::max(0.0, v) / scale_; };
    return {positive(safe.minY() - mine.minY()), positive(safe.minX() - mine.minX()),
            positive(mine.maxY() - safe.maxY()), positive(mine.maxX() - safe.maxX())};
}

TraitCollection View::traitCollection() const {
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
    traitCollectionDidChange(previous);
    for (auto& child : std::vector<ViewRef>(subviews_))
        if (!child->appearanceOverride_) child->notifyTraitChange(previous);
}

void View::layoutIfNeeded() {
    if (needsLayout_) {
        needsLayout_ = false;
        layoutSubviews();
    }
    for (auto& child : std::vector<ViewRef>(subviews_)) child->layoutIfNeeded();
}

Point View::convertToWindow(Point p) const {
    const View* view = this;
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
    if (auto parent = superview()) p = parent->convertFromWindow(p);
    const Rect f = frame();
    return {(p.x - f.origin.x) / scale_ + bounds_.origin.x,
            (p.y - f.origin.y) / scale_ + bounds_.origin.y};
}

Point View::convert(Point point, const View* to) const {
    const Point inWindow = convertToWindow(point);
    return to ? to->convertFromWindow(inWindow) : inWindow;
}

} // namespace platform
