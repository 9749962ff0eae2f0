/*
 * Builds constraints and attaches them to the list kept by their item. activate puts each
 * constraint in place of any older one on the same attribute, asks the superview to lay out again
 * and applies the item's constraints at once. deactivate only takes the constraint out of the list
 * and triggers no layout. Null entries and items already destroyed are skipped by both.
 */
#include "platform/ui/LayoutConstraint.h"

#include "platform/ui/View.h"

#include <algorithm>

namespace platform {

LayoutConstraintRef LayoutConstraint::make(const std::shared_ptr<View>& item,
                                           LayoutAttribute attribute,
                                           const std::shared_ptr<View>& toItem,
                                           LayoutAttribute toAttribute, double constant) {
    auto c = std::make_shared<LayoutConstraint>();
    c->item = item;
    c->attribute = attribute;
    c->toItem = toItem;
    c->toAttribute = toAttribute;
    c->constant = constant;
    return c;
}

LayoutConstraintRef LayoutConstraint::make(const std::shared_ptr<View>& item,
                                           LayoutAttribute attribute, double constant) {
    // The fixed form has no second item and repeats the attribute as toAttribute.
    return make(item, attribute, nullptr, attribute, constant);
}

void LayoutConstraint::activate(const std::vector<LayoutConstraintRef>& constraints) {
    for (const auto& c : constraints) {
        // The item is held weakly, so a constraint whose view is gone has nowhere to go.
        auto item = c ? c->item.lock() : nullptr;
        if (!item) continue;
        auto& list = item->constraints_;
        // A newer constraint on the same attribute replaces the older one.
        std::erase_if(list,
                      [&](const LayoutConstraintRef& o) { return o->attribute == c->attribute; });
        list.push_back(c);
        // Active constraints are applied when the superview lays out, so it is marked for layout.
        if (auto parent = item->superview()) parent->setNeedsLayout();
        item->applyConstraints();
    }
}

void LayoutConstraint::deactivate(const std::vector<LayoutConstraintRef>& constraints) {
    for (const auto& c : constraints) {
        auto item = c ? c->item.lock() : nullptr;
        if (!item) continue;
        // Matches by pointer, so only this exact constraint object is removed; one not in the list
        // leaves it unchanged.
        std::erase(item->constraints_, c);
    }
}

} // namespace platform
