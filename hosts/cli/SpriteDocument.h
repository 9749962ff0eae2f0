#pragma once

#include "kit/document/DocumentController.h"
#include "platform/graphics/Image.h"

#include <memory>
#include <string>

namespace dotloom::cli {

// A sprite loaded from a PNG into a document controller of its own with no view:
// the picture is its bitmap. No undo manager is connected and no record of the
// operation is kept, so edits register nothing.
class SpriteDocument {
  public:
    // Reads `path` ("-" for standard input); a file that is missing or not a
    // readable PNG is a FileError.
    static SpriteDocument open(const std::string& path);
    // A document holding `image`, read from `path`.
    static SpriteDocument make(const platform::ImageRef& image, const std::string& path);

    DocumentController& controller() { return *controller_; }
    // The bitmap as it is now (a trim may have replaced it).
    platform::ImageRef picture() const;

  private:
    explicit SpriteDocument(DocumentControllerRef controller)
        : controller_(std::move(controller)) {}
    DocumentControllerRef controller_;
};

} // namespace dotloom::cli
