#include "hosts/cli/SpriteDocument.h"

#include "hosts/cli/CommandErrors.h"
#include "hosts/cli/Streams.h"

namespace dotloom::cli {

SpriteDocument SpriteDocument::open(const std::string& path) {
    return make(readPngInput(path), path);
}

SpriteDocument SpriteDocument::make(const platform::ImageRef& image, const std::string& path) {
    auto context = platform::BitmapContext::make(image->width(), image->height());
    if (!context) throw FileError(inputName(path), "picture too large for a sprite");
    // Straight colours, byte for byte: the bitmap stores what the file holds.
    context->drawImage(*image, context->bounds(), platform::BitmapContext::BlendMode::copy);
    SpriteDocument document(DocumentController::make({}));
    // One edit and no history: nothing would read the record of what it overwrote.
    document.controller().keepsOperationRecord = false;
    document.controller().setContext(std::move(context));
    return document;
}

platform::ImageRef SpriteDocument::picture() const {
    return controller_->context()->makeImage();
}

} // namespace dotloom::cli
