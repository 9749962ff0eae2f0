#pragma once

#include "kit/document/RecentColorDelegate.h"
#include "kit/values/ColorComponents.h"
#include "messages/PaletteDelegate.h"
#include "platform/ui/CollectionViewController.h"

#include <memory>
#include <optional>
#include <vector>

namespace dotloom {

// The colour picker: a grid of rounded swatches. In messages mode it shows the
// palette only; otherwise recent colours, the palette and, if asked, the
// transparent colour, each in a section of its own.
class PaletteCollectionViewController : public platform::CollectionViewController,
                                        public platform::CollectionViewDragDelegate,
                                        public RecentColorDelegate {
  public:
    static constexpr int64_t maxRecentColorCount = 16;

    // Made with the picker's own grid layout (the initialiser hosts use).
    static std::shared_ptr<PaletteCollectionViewController> make();

    std::weak_ptr<PaletteDelegate> paletteDelegate;
    std::vector<ColorComponents> colors;
    std::vector<ColorComponents> recentColors;
    std::optional<double> sectionInsetLength;
    std::optional<platform::Size> itemSize;
    bool messagesAppMode = false;
    bool showClearColor = false;
    ColorComponents selectedColor{platform::ColorSpace::sRGB, 0, 0, 0, 255};

    // Chooses the inset, columns and cell size for a width in points, then reloads.
    void updateItemSize(double width);
    // The colours a section shows.
    const std::vector<ColorComponents>& colorsForSection(int64_t section) const;

    void addRecentColor(const ColorComponents& colorComponents) override;

    // View life cycle.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillTransition(platform::Size size) override;

    // Data source, layout and selection answers.
    int64_t numberOfSections(platform::CollectionView& view) override;
    int64_t numberOfItems(platform::CollectionView& view, int64_t section) override;
    platform::CollectionViewCellRef cellForItem(platform::CollectionView& view,
                                                platform::IndexPath indexPath) override;
    std::optional<platform::EdgeInsets> insetForSection(platform::CollectionView& view,
                                                        int64_t section) override;
    std::optional<platform::Size> sizeForItem(platform::CollectionView& view,
                                              platform::IndexPath indexPath) override;
    void didSelectItem(platform::CollectionView& view, platform::IndexPath indexPath) override;
    std::vector<platform::DragItem> itemsForBeginning(platform::CollectionView& view,
                                                      platform::IndexPath indexPath) override;

    explicit PaletteCollectionViewController(platform::FlowLayout layout)
        : platform::CollectionViewController(layout) {}

  private:
    const ColorComponents& colorAt(platform::IndexPath indexPath) const;
    void moveRecentColorToFront(size_t index);
    void insertRecentColor(const ColorComponents& color);
    void advanceSelection();
};

using PaletteCollectionViewControllerRef = std::shared_ptr<PaletteCollectionViewController>;

} // namespace dotloom
