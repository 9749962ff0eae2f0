#pragma once

#include "kit/canvas/CanvasView.h"
#include "kit/document/DocumentController.h"
#include "platform/graphics/Image.h"

#include <string>

namespace dotloom::cli {

// A sprite loaded from a PNG into a document controller, as the messaging host
// sets one up: a canvas view owning the controller, the picture as its bitmap.
// No undo manager is connected, so edits register nothing.
class SpriteDocument {
  public:
    // Reads `path`; a file that is missing or not a readable PNG is a FileError.
    static SpriteDocument open(const std::string& path);

    DocumentController& controller() { return *canvas_->documentController; }
    // The bitmap as it is now (a trim may have replaced it).
    platform::ImageRef picture() const;

  private:
    explicit SpriteDocument(CanvasViewRef canvas) : canvas_(std::move(canvas)) {}
    CanvasViewRef canvas_;
};

} // namespace dotloom::cli
