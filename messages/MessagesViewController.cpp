/*
 * Drives the extension. loadView builds the interface. viewDidLoad opens a 16 × 16 image context
 * as the sprite, binds a document controller and the fixed palette to the canvas, and appends the
 * palette picker to the controls. Presentation changes flip the root stack's axis by height and
 * schedule a delayed zoom-to-fit and swatch resize. Palette picks set the drawing colour and Clear
 * wipes the picture. Send exports the sprite, writes it as a PNG in the documents directory, makes
 * a sticker from it and inserts it into the active conversation.
 */
#include "messages/MessagesViewController.h"

#include "kit/document/DocumentController.h"
#include "kit/palette/Palette.h"
#include "messages/MessagesInterface.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TerminalText.h"
#include "platform/graphics/ImageContext.h"
#include "platform/graphics/Png.h"
#include "platform/messaging/Sticker.h"

#include <cstdio>

namespace dotloom {

using platform::PresentationStyle;

void MessagesViewController::loadView() {
    // The cast passes the controller itself, so the interface can fill its outlets. The controller
    // must already be owned by a shared_ptr for shared_from_this to work.
    buildMessagesInterface(std::static_pointer_cast<MessagesViewController>(shared_from_this()));
}

// --- Start-up ---

void MessagesViewController::viewDidLoad() {
    ExtensionViewController::viewDidLoad();
    auto canvas = canvasView.lock();
    auto controls = controlsStackView.lock();
    if (!canvas || !controls) return; // the interface always connects them

    // A blank sprite: the current image context stays open for the controller's life.
    platform::beginImageContext({16, 16}, 1);
    canvas->setZoomEnabled(false);
    canvas->documentController = DocumentController::make(canvas);
    canvas->documentController->palette = Palette::dl16();
    // The document controller draws into the context opened just above, so that context must exist
    // first.
    canvas->documentController->setContext(platform::currentImageContext());
    canvas->setupView();
    // Nearest filtering keeps the enlarged pixels hard-edged.
    canvas->layer()->magnificationFilter = platform::LayerFilter::nearest;

    paletteCollectionVC = PaletteCollectionViewController::make();
    // This mode gives the picker a single section of palette colours. It also stops
    // viewWillTransition from resizing the swatches; refreshLayout does that here.
    paletteCollectionVC->messagesAppMode = true;
    paletteCollectionVC->view()->setTintColor(view()->tintColor());
    // Swatch taps reach colorSelected through this delegate.
    paletteCollectionVC->paletteDelegate =
        std::static_pointer_cast<MessagesViewController>(shared_from_this());
    paletteCollectionVC->colors = Palette::dl16()->colors();
    paletteCollectionVC->collectionView()->reloadData();

    controls->addArrangedSubview(paletteCollectionVC->view());
}

void MessagesViewController::viewDidAppear(bool animated) {
    ExtensionViewController::viewDidAppear(animated);
    scheduleRefreshLayout();
}

// At a height of 500 points or more the controls go under the canvas; below that, beside it.
void MessagesViewController::didTransition(PresentationStyle) {
    if (auto stack = stackView.lock())
        stack->setAxis(view()->bounds().size.height >= verticalLayoutHeight
                           ? platform::LayoutAxis::vertical
                           : platform::LayoutAxis::horizontal);
    scheduleRefreshLayout();
}

void MessagesViewController::scheduleRefreshLayout() {
    auto self = std::static_pointer_cast<MessagesViewController>(shared_from_this());
    // The refresh runs refreshDelay (0.2 s) later on the main run loop. The strong capture keeps
    // the controller alive until then.
    platform::RunLoop::main().dispatchAfter(refreshDelay, [self] { self->refreshLayout(); });
}

void MessagesViewController::refreshLayout() {
    // The new presentation's sizes must be in place before measuring.
    view()->layoutIfNeeded();
    // zoomToFit and the swatch sizing both read bounds, so they come after the layout pass.
    if (auto canvas = canvasView.lock()) canvas->zoomToFit();
    if (paletteCollectionVC)
        paletteCollectionVC->updateItemSize(paletteCollectionVC->view()->bounds().size.width);
}

// --- Actions ---

void MessagesViewController::colorSelected(const ColorComponents& colorComponents) {
    auto canvas = canvasView.lock();
    if (!canvas || !canvas->documentController) return;
    auto& document = *canvas->documentController;
    // The colour is stored even when the tool stays, so Fill paints with it too.
    document.toolColorComponents = colorComponents;
    // Fill is kept. Any other tool is replaced by the document's pencil, so the next touch paints
    // the chosen colour.
    if (isTool<FillTool>(canvas->tool())) return;
    canvas->setTool(document.pencilTool);
}

void MessagesViewController::clearTapped(const std::shared_ptr<platform::View>&) {
    auto canvas = canvasView.lock();
    // Nothing is cleared until a context has been set.
    if (!canvas || !canvas->documentController || !canvas->documentController->context()) return;
    // One "Clear" step in a host that keeps a history; none is connected here.
    canvas->documentController->clearPicture();
}

void MessagesViewController::printError(const std::string& description) {
    // The description may carry text from outside (a peer's error, a file name).
    std::printf("%s\n", platform::escapeControlCharacters(description).c_str());
    std::fflush(stdout);
}

void MessagesViewController::insertTapped() {
    auto canvas = canvasView.lock();
    if (!canvas || !canvas->documentController) return;
    platform::ImageRef image = canvas->documentController->exportImage(stickerScale, std::nullopt);
    // A missing image or documents directory ends Send without a message. Only encoding, writing
    // and sticker failures are printed.
    if (!image) return;
    const auto directory = platform::FileManager::shared().documentsDirectory();
    if (!directory) return;
    // The same file name is used for every Send, so each insertion overwrites the last file.
    const std::filesystem::path fileURL = *directory / stickerFileName;

    // A sprite that cannot be encoded is reported, never replaced by whatever an
    // earlier insertion left in the file.
    const auto png = platform::encodePng(*image);
    if (!png) {
        printError(platform::MessagingError{"ImageErrorDomain", 1,
                                            "The sprite could not be encoded as PNG"}
                       .description());
        return;
    }
    // A returned value is the write failure; none means the file was written.
    if (auto failed = platform::writeFileAtomically(fileURL, *png)) {
        printError(
            platform::MessagingError{"FileErrorDomain", 1, failed->description}.description());
        return;
    }
    auto made = platform::Sticker::make(fileURL, stickerDescription);
    if (auto* error = std::get_if<platform::MessagingError>(&made)) {
        printError(error->description());
        return;
    }
    auto conversation = activeConversation();
    // With no active conversation, the sticker is made but not inserted.
    if (!conversation) return;
    auto self = std::static_pointer_cast<MessagesViewController>(shared_from_this());
    conversation->insertSticker(std::get<std::shared_ptr<platform::Sticker>>(made),
                                [self](std::optional<platform::MessagingError> error) {
                                    if (error)
                                        printError(error->description());
                                    else
                                        self->requestPresentationStyle(PresentationStyle::compact);
                                });
}

} // namespace dotloom
