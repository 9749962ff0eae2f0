#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace platform {

enum class LayoutAxis { horizontal, vertical };

// Lays its arranged subviews out in a row or a column, `spacing` apart, each
// stretched across the stack. Along the axis:
//   fill         a view with an intrinsic length keeps it; the others share what
//                is left equally (all share equally when none has one)
//   fillEqually  every view gets the same length
class StackView : public View {
  public:
    enum class Distribution { fill, fillEqually };

    explicit StackView(Rect frame = {}) : View(frame) {}
    static std::shared_ptr<StackView> make(std::vector<std::shared_ptr<View>> arranged = {},
                                           LayoutAxis axis = LayoutAxis::horizontal);

    LayoutAxis axis() const { return axis_; }
    void setAxis(LayoutAxis axis);
    double spacing() const { return spacing_; }
    void setSpacing(double spacing);
    Distribution distribution() const { return distribution_; }
    void setDistribution(Distribution distribution);
    EdgeInsets layoutMargins() const { return margins_; }
    void setLayoutMargins(const EdgeInsets& margins);

    const std::vector<std::shared_ptr<View>>& arrangedSubviews() const { return arranged_; }
    void addArrangedSubview(const std::shared_ptr<View>& view);
    void removeArrangedSubview(const std::shared_ptr<View>& view);

    void layoutSubviews() override;
    // Along the axis: the sum of the arranged views' lengths when all have one;
    // across it: the largest when all have one. Negative where unknown.
    Size intrinsicContentSize() const override;

  private:
    void changed();
    std::vector<std::shared_ptr<View>> visibleArranged() const;

    std::vector<std::shared_ptr<View>> arranged_;
    LayoutAxis axis_ = LayoutAxis::horizontal;
    double spacing_ = 0;
    Distribution distribution_ = Distribution::fill;
    EdgeInsets margins_;
};

using StackViewRef = std::shared_ptr<StackView>;

} // namespace platform
