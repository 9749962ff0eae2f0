#pragma once

#include "kit/canvas/CanvasView.h"
#include "messages/PaletteCollectionViewController.h"
#include "messages/PaletteDelegate.h"
#include "platform/messaging/ExtensionViewController.h"
#include "platform/ui/StackView.h"

#include <memory>
#include <string>

namespace dotloom {

// The extension's main controller: a blank 16 × 16 sprite on a canvas, the
// palette picker, Clear, and Send, which inserts the sprite as a sticker.
class MessagesViewController : public platform::ExtensionViewController, public PaletteDelegate {
  public:
    // Outlets, filled by the interface (held weakly: the view tree owns the views).
    std::weak_ptr<platform::StackView> stackView;
    std::weak_ptr<CanvasView> canvasView;
    std::shared_ptr<PaletteCollectionViewController> paletteCollectionVC;
    // The stack at index 1 of `stackView`, which the picker joins (an outlet too).
    std::weak_ptr<platform::StackView> controlsStackView;

    void colorSelected(const ColorComponents& colorComponents) override;
    void clearTapped(const std::shared_ptr<platform::View>& sender);
    void insertTapped();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void didTransition(platform::PresentationStyle style) override;

    static constexpr double stickerScale = 10;
    static constexpr const char* stickerFileName = "TempSticker.png";
    static constexpr const char* stickerDescription = "Custom Sprite";
    // The height from which the controls go under the canvas instead of beside it.
    static constexpr double verticalLayoutHeight = 500;
    static constexpr double refreshDelay = 0.2;

  private:
    void refreshLayout();
    void scheduleRefreshLayout();
    static void printError(const std::string& description);
};

using MessagesViewControllerRef = std::shared_ptr<MessagesViewController>;

} // namespace dotloom
