#pragma once

#include "platform/ui/CollectionView.h"

#include <memory>

namespace dotloom {

// A rounded frame around an inset swatch; the frame's border marks the selection.
class PaletteColorCell : public platform::CollectionViewCell {
  public:
    static constexpr const char* reuseIdentifier = "cell";

    static std::shared_ptr<PaletteColorCell> make(platform::Rect frame = {});
    // Cells are only made in code; one from an interface archive is not supported.
    [[noreturn]] static void makeFromArchive();

    const std::shared_ptr<platform::View> colorView = platform::View::make();

    explicit PaletteColorCell(platform::Rect frame) : platform::CollectionViewCell(frame) {}
};

} // namespace dotloom
