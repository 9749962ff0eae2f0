#pragma once

#include <memory>
#include <vector>

namespace platform {

class View;

enum class LayoutAttribute { top, bottom, leading, trailing, width, height, centerX, centerY };

// "item.attribute = toItem.toAttribute + constant" (or "= constant" for a size with
// no second item). The second item is the item's superview or a sibling. Active
// constraints are kept by their item and applied when its superview lays out.
struct LayoutConstraint {
    std::weak_ptr<View> item;
    LayoutAttribute attribute = LayoutAttribute::top;
    std::weak_ptr<View> toItem;
    LayoutAttribute toAttribute = LayoutAttribute::top;
    double constant = 0;

    static std::shared_ptr<LayoutConstraint> make(const std::shared_ptr<View>& item,
                                                  LayoutAttribute attribute,
                                                  const std::shared_ptr<View>& toItem,
                                                  LayoutAttribute toAttribute, double constant = 0);
    // A fixed width or height.
    static std::shared_ptr<LayoutConstraint> make(const std::shared_ptr<View>& item,
                                                  LayoutAttribute attribute, double constant);

    static void activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    static void deactivate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
};

using LayoutConstraintRef = std::shared_ptr<LayoutConstraint>;

} // namespace platform
