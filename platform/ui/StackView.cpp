/*
 * Lays the arranged subviews out end to end along one axis and reports the size they need. Every
 * setter and every change to the list calls changed(), which marks both the layout and the
 * intrinsic size stale. Both are then recomputed from visibleArranged(), which holds the arranged
 * views that are shown and are still this stack's subviews.
 */
#include "platform/ui/StackView.h"

#include <algorithm>

namespace platform {

namespace {
double along(Size s, LayoutAxis axis) {
    return axis == LayoutAxis::horizontal ? s.width : s.height;
}
double across(Size s, LayoutAxis axis) {
    return axis == LayoutAxis::horizontal ? s.height : s.width;
}
} // namespace

std::shared_ptr<StackView> StackView::make(std::vector<std::shared_ptr<View>> arranged,
                                           LayoutAxis axis) {
    auto stack = std::make_shared<StackView>();
    stack->axis_ = axis;
    for (auto& view : arranged)
        stack->addArrangedSubview(view);
    return stack;
}

void StackView::changed() {
    setNeedsLayout();
    invalidateIntrinsicContentSize();
}

void StackView::setAxis(LayoutAxis axis) {
    if (axis_ == axis) return;
    axis_ = axis;
    changed();
}

void StackView::setSpacing(double spacing) {
    spacing_ = spacing;
    changed();
}

void StackView::setDistribution(Distribution distribution) {
    distribution_ = distribution;
    changed();
}

void StackView::setLayoutMargins(const EdgeInsets& margins) {
    margins_ = margins;
    changed();
}

// Null and the stack itself are refused. Removing the view first keeps it in the list only once,
// so adding a view that is already arranged moves it to the end.
void StackView::addArrangedSubview(const std::shared_ptr<View>& view) {
    if (!view || view.get() == this) return;
    removeArrangedSubview(view);
    arranged_.push_back(view);
    addSubview(view);
    changed();
}

void StackView::removeArrangedSubview(const std::shared_ptr<View>& view) {
    auto it = std::find(arranged_.begin(), arranged_.end(), view);
    if (it == arranged_.end()) return;
    arranged_.erase(it);
    changed();
}

std::vector<std::shared_ptr<View>> StackView::visibleArranged() const {
    std::vector<std::shared_ptr<View>> views;
    for (const auto& v : arranged_)
        if (!v->isHidden() && v->superview().get() == this) views.push_back(v);
    return views;
}

void StackView::layoutSubviews() {
    const auto views = visibleArranged();
    if (views.empty()) return;
    const Rect area = insetRect(bounds(), margins_);
    const bool horizontal = axis_ == LayoutAxis::horizontal;
    const double total = std::max(0.0, horizontal ? area.size.width : area.size.height);
    const double crossLength = std::max(0.0, horizontal ? area.size.height : area.size.width);
    // This is the room left for the views once the n-1 gaps are taken out, and it is never
    // negative. For example, width 300, spacing 10 and three views give 280.
    const double free = std::max(0.0, total - spacing_ * double(views.size() - 1));

    // -1 marks a length still to be assigned. Under fill, a view with an intrinsic length keeps it
    // and counts toward fixed, and the rest count as flexible. Under fillEqually every view is
    // flexible.
    std::vector<double> lengths(views.size(), -1);
    double fixed = 0;
    size_t flexible = 0;
    for (size_t i = 0; i < views.size(); ++i) {
        const double intrinsic = along(views[i]->intrinsicContentSize(), axis_);
        if (distribution_ == Distribution::fill && intrinsic >= 0) {
            lengths[i] = intrinsic;
            fixed += intrinsic;
        } else {
            ++flexible;
        }
    }
    // This only happens under fill with every view fixed, and fixed > free also makes fixed
    // positive. For example, 200 and 200 in 300 free scale by 0.75 to 150 each. When the views
    // fit, no branch runs and the leftover space stays empty at the far end.
    if (flexible == 0 && fixed > free) {
        // Too little room: shrink every view in proportion.
        for (double& length : lengths)
            length *= free / fixed;
    } else if (distribution_ == Distribution::fillEqually || flexible > 0) {
        // Under fill the flexible views split what the fixed ones leave: free 280 with lengths 50,
        // unknown and 80 gives the middle view 150. Under fillEqually, 280 over three views gives
        // each about 93.3.
        const double share = distribution_ == Distribution::fillEqually
                                 ? free / double(views.size())
                                 : std::max(0.0, free - fixed) / double(flexible);
        for (double& length : lengths)
            if (length < 0 || distribution_ == Distribution::fillEqually) length = share;
    }
    // Continuing the example, frames start at 0, 60 and 220 along the axis, and each view spans
    // the whole inset length across it.
    double position = horizontal ? area.origin.x : area.origin.y;
    for (size_t i = 0; i < views.size(); ++i) {
        const Rect frame = horizontal ? Rect(position, area.origin.y, lengths[i], crossLength)
                                      : Rect(area.origin.x, position, crossLength, lengths[i]);
        views[i]->setFrame(frame);
        position += lengths[i] + spacing_;
    }
}

// Example: horizontal, with views of 50×20 and 80×30, spacing 10, margins 5 left and right and 2
// top and bottom. This gives 150 wide (50+80+10+5+5) and 34 high (30+2+2). With no visible views
// both lengths are -1.
Size StackView::intrinsicContentSize() const {
    const auto views = visibleArranged();
    double sum = 0, largest = -1;
    bool allKnown = !views.empty();
    bool acrossKnown = true;
    for (const auto& v : views) {
        const Size s = v->intrinsicContentSize();
        if (along(s, axis_) < 0)
            allKnown = false;
        else
            sum += along(s, axis_);
        // One view without a length across makes the stack's unknown too: it
        // stretches to whatever the stack is given.
        if (across(s, axis_) < 0) acrossKnown = false;
        largest = std::max(largest, across(s, axis_));
    }
    if (!acrossKnown) largest = -1;
    const double alongLength =
        allKnown ? sum + spacing_ * double(views.size() - 1) +
                       (axis_ == LayoutAxis::horizontal ? margins_.left + margins_.right
                                                        : margins_.top + margins_.bottom)
                 : -1;
    const double acrossLength =
        largest < 0 ? -1
                    : largest + (axis_ == LayoutAxis::horizontal ? margins_.top + margins_.bottom
                                                                 : margins_.left + margins_.right);
    return axis_ == LayoutAxis::horizontal ? Size{alongLength, acrossLength}
                                           : Size{acrossLength, alongLength};
}

} // namespace platform
