#pragma once

#include "platform/ui/ImageView.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// A control that runs its actions when a touch that began on it lifts inside it.
// It shows an image (an icon) centred, dimmed while pressed.
class Button : public View {
  public:
    using Action = std::function<void(Button&)>;

    explicit Button(Rect frame = {});
    static std::shared_ptr<Button> make(Rect frame = {});

    void addAction(Action action) { actions_.push_back(std::move(action)); }
    // Runs the actions as a completed tap does.
    void sendActions();

    void setImage(ImageRef image);
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }
    // Points the icon takes inside the button.
    Size imageSize{32, 32};
    bool isHighlighted() const { return highlighted_; }

    void layoutSubviews() override;
    Size intrinsicContentSize() const override;
    bool accessibilityActivate() override;

    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;

  private:
    void setHighlighted(bool highlighted);
    bool isInside(const TouchSet& touches) const;

    std::shared_ptr<ImageView> imageView_ = ImageView::make();
    std::vector<Action> actions_;
    bool highlighted_ = false;
    bool tracking_ = false;
};

using ButtonRef = std::shared_ptr<Button>;

} // namespace platform
