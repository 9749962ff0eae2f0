/*
 * Runs the colour picker grid. Sections map to colour lists: recent colours, the palette, and
 * optionally a single clear swatch, collapsed to the palette alone in messagesAppMode.
 * updateItemSize picks columns and insets from the width and reloads; the layout callbacks then
 * read itemSize and sectionInsetLength. Selecting a swatch rings it, records selectedColor and
 * notifies the palette delegate, and dragging offers the colour. addRecentColor keeps recentColors
 * in section 0, capped at maxRecentColorCount, and moves the selection with each insertion.
 */
#include "messages/PaletteCollectionViewController.h"

#include "messages/PaletteColorCell.h"
#include "platform/ui/DynamicColor.h"

#include <algorithm>
#include <cmath>

namespace dotloom {

using platform::IndexPath;

namespace {

const std::vector<ColorComponents>& clearColorSection() {
    // One shared list holding only the clear colour, so colorsForSection can return a reference
    // for section 2.
    static const std::vector<ColorComponents> section{ColorComponents::clear};
    return section;
}

// What a screen reader says for a swatch.
std::string colorName(const ColorComponents& c) {
    // Any fully transparent colour gets this name, whatever its channels.
    if (c.opacity == 0) return "Transparent";
    static const char digits[] = "0123456789ABCDEF";
    std::string name = "Colour ";
    // Each channel becomes two upper-case hex digits and opacity is left out, so red 255, green
    // 128, blue 0 reads "Colour FF8000".
    for (uint8_t channel : {c.red, c.green, c.blue}) {
        name += digits[channel >> 4];
        name += digits[channel & 15];
    }
    return name;
}

} // namespace

std::shared_ptr<PaletteCollectionViewController> PaletteCollectionViewController::make() {
    platform::FlowLayout layout;
    layout.minimumLineSpacing = 2;
    layout.minimumInteritemSpacing = 0;
    layout.sectionInset = {20, 20, 20, 20};
    layout.itemSize = {30, 30};
    // The fields mirror the layout's starting values; updateItemSize overwrites them later.
    auto picker = std::make_shared<PaletteCollectionViewController>(layout);
    picker->sectionInsetLength = 20;
    picker->itemSize = platform::Size{30, 30};
    return picker;
}

// --- View life cycle ---

void PaletteCollectionViewController::viewDidLoad() {
    CollectionViewController::viewDidLoad();
    auto view = collectionView();
    view->setDragDelegate(
        std::dynamic_pointer_cast<PaletteCollectionViewController>(shared_from_this()));
    // cellForItem dequeues with the same identifier, so the factory must be registered first.
    view->registerCell(PaletteColorCell::reuseIdentifier, [] { return PaletteColorCell::make(); });
    view->setBackgroundColor(platform::DynamicColor::clear());
}

void PaletteCollectionViewController::viewWillAppear(bool animated) {
    CollectionViewController::viewWillAppear(animated);
    updateItemSize(view()->bounds().size.width);
}

void PaletteCollectionViewController::viewWillTransition(platform::Size size) {
    CollectionViewController::viewWillTransition(size);
    // In messagesAppMode the host calls updateItemSize after its own layout pass instead.
    if (!messagesAppMode) updateItemSize(size.width);
}

// --- Layout ---

void PaletteCollectionViewController::updateItemSize(double width) {
    // Width bands: under 280, 4 columns and inset 8; under 320, 6 columns and inset 16; otherwise
    // 8 columns and inset 20.
    double inset = 20;
    double columns = 8;
    if (width < 280) {
        inset = 8;
        columns = 4;
    } else if (width < 320) {
        inset = 16;
        columns = 6;
    }
    // Rounded down before the division; the quotient itself may be fractional.
    double side = std::floor(width - 2 * inset) / columns;
    // The negated test also turns NaN into 30.
    if (!(side >= 30)) side = 30;
    if (side > 42) side = 42;
    itemSize = platform::Size{side, side};
    sectionInsetLength = inset;
    // Reloading makes the layout ask sizeForItem and insetForSection again.
    collectionView()->reloadData();
}

std::optional<platform::EdgeInsets>
PaletteCollectionViewController::insetForSection(platform::CollectionView&, int64_t section) {
    const double inset = sectionInsetLength.value_or(0);
    // Only section 0 gets a top inset, so each later section sits directly under the one above.
    if (section == 0) return platform::EdgeInsets{inset, inset, inset, inset};
    return platform::EdgeInsets{0, inset, inset, inset};
}

std::optional<platform::Size>
PaletteCollectionViewController::sizeForItem(platform::CollectionView&, IndexPath) {
    // Until a size is set, items are zero-sized.
    return itemSize.value_or(platform::Size{0, 0});
}

// --- Data ---

int64_t PaletteCollectionViewController::numberOfSections(platform::CollectionView&) {
    if (messagesAppMode) return 1;
    // The clear-colour section exists only when showClearColor is set.
    return showClearColor ? 3 : 2;
}

const std::vector<ColorComponents>&
PaletteCollectionViewController::colorsForSection(int64_t section) const {
    if (!messagesAppMode && section == 0) return recentColors;
    if (section == 2) return clearColorSection();
    return colors;
}

int64_t PaletteCollectionViewController::numberOfItems(platform::CollectionView&, int64_t section) {
    return static_cast<int64_t>(colorsForSection(section).size());
}

const ColorComponents& PaletteCollectionViewController::colorAt(IndexPath indexPath) const {
    // The list is indexed directly, so the path must fit this data source's current counts.
    return colorsForSection(indexPath.section)[static_cast<size_t>(indexPath.item)];
}

platform::CollectionViewCellRef
PaletteCollectionViewController::cellForItem(platform::CollectionView& view, IndexPath indexPath) {
    auto cell = std::static_pointer_cast<PaletteColorCell>(
        view.dequeueReusableCell(PaletteColorCell::reuseIdentifier, indexPath));
    const ColorComponents& c = colorAt(indexPath);
    cell->colorView->setBackgroundColor(platform::DynamicColor(uiColor(c)));
    // Very dark swatches get a hairline so they stand out from a dark background.
    auto& swatch = *cell->colorView->layer();
    // Only the three colour channels are checked; opacity plays no part.
    if (c.red < 30 && c.green < 30 && c.blue < 30) {
        swatch.borderWidth = 0.5;
        swatch.borderColor =
            platform::DynamicColor::opaqueSeparator().resolved(cell->traitCollection());
    } else {
        swatch.borderWidth = 0;
    }
    // Without a "Brand" colour, the cell keeps whatever border colour it had.
    if (auto brand = platform::DynamicColor::named("Brand"))
        cell->layer()->borderColor = brand->resolved(cell->traitCollection());
    // The ring goes on every swatch equal to selectedColor, so all fully transparent swatches are
    // ringed together.
    cell->layer()->borderWidth = c == selectedColor ? 2 : 0;
    cell->accessibilityLabel = colorName(c);
    return cell;
}

// --- Selection and drag ---

void PaletteCollectionViewController::didSelectItem(platform::CollectionView& view,
                                                    IndexPath indexPath) {
    // The tapped cell is ringed at once. reloadData then redraws every cell from selectedColor,
    // taking the ring off the old swatch.
    if (auto cell = view.cellForItem(indexPath)) cell->layer()->borderWidth = 2;
    const ColorComponents c = colorAt(indexPath);
    selectedColor = c;
    // The delegate is held weakly; once it is gone, the notification is skipped.
    if (auto delegate = paletteDelegate.lock()) delegate->colorSelected(c);
    view.reloadData();
}

std::vector<platform::DragItem>
PaletteCollectionViewController::itemsForBeginning(platform::CollectionView& view,
                                                   IndexPath indexPath) {
    const ColorComponents c = colorAt(indexPath);
    platform::DragItem item;
    // The drag item carries both the ColorComponents and its platform colour.
    item.localObject = c;
    item.providedColor = uiColor(c);
    std::weak_ptr<platform::CollectionView> weakView =
        std::static_pointer_cast<platform::CollectionView>(view.shared_from_this());
    // The preview is looked up only when needed. If the view or the visible cell is gone, no
    // preview view is returned.
    item.previewProvider = [weakView, indexPath]() -> std::shared_ptr<platform::View> {
        auto view = weakView.lock();
        auto cell = view ? std::dynamic_pointer_cast<PaletteColorCell>(view->cellForItem(indexPath))
                         : nullptr;
        return cell ? cell->colorView : nullptr;
    };
    return {item};
}

// --- Recent colours ---

void PaletteCollectionViewController::addRecentColor(const ColorComponents& c) {
    // Only fully opaque colours are recorded.
    if (c.opacity != 255) return;
    auto found = std::find(recentColors.begin(), recentColors.end(), c);
    // A colour already listed moves to the front instead of being added twice; one already at the
    // front changes nothing.
    if (found != recentColors.end()) {
        const size_t index = static_cast<size_t>(found - recentColors.begin());
        if (index != 0) moveRecentColorToFront(index);
        return;
    }
    auto view = collectionView();
    std::optional<platform::Color> selectedBefore;
    // The colour under the current selection is captured before the insertion shifts section 0.
    const auto selection = view->indexPathsForSelectedItems();
    if (!selection.empty()) {
        const IndexPath p = selection.front();
        const auto& list = colorsForSection(p.section);
        if (p.item >= 0 && p.item < static_cast<int64_t>(list.size()))
            selectedBefore = uiColor(list[static_cast<size_t>(p.item)]);
    }
    insertRecentColor(c);
    // If the selected swatch already shows the added colour, the selection stays put; otherwise it
    // moves down one place with the shifted colours.
    if (selectedBefore && *selectedBefore == uiColor(c)) return;
    advanceSelection();
}

void PaletteCollectionViewController::moveRecentColorToFront(size_t index) {
    const ColorComponents c = recentColors[index];
    // Erasing and then inserting keeps the length, and moveItem mirrors the change so the view
    // animates the move instead of reloading.
    recentColors.erase(recentColors.begin() + static_cast<long>(index));
    recentColors.insert(recentColors.begin(), c);
    collectionView()->moveItem({0, static_cast<int64_t>(index)}, {0, 0});
}

void PaletteCollectionViewController::insertRecentColor(const ColorComponents& c) {
    auto view = collectionView();
    // At the cap, the last colour is dropped first. The batch then deletes old item
    // maxRecentColorCount − 1 and inserts item 0, so the counts before and after match.
    if (static_cast<int64_t>(recentColors.size()) >= maxRecentColorCount) {
        recentColors.pop_back();
        view->performBatchUpdates([&] {
            recentColors.insert(recentColors.begin(), c);
            view->deleteItems({{0, maxRecentColorCount - 1}});
            view->insertItems({{0, 0}});
        });
    } else {
        // Below the cap the list grows by one. The data changes inside the batch so the count
        // matches the single insert.
        view->performBatchUpdates([&] {
            recentColors.insert(recentColors.begin(), c);
            view->insertItems({{0, 0}});
        });
    }
}

// The colours under the mark moved one place down: move the mark with them.
void PaletteCollectionViewController::advanceSelection() {
    auto view = collectionView();
    const auto selection = view->indexPathsForSelectedItems();
    // Only a selection among the recent colours in section 0 is moved.
    if (selection.empty() || selection.front().section != 0) return;
    const IndexPath selected = selection.front();
    const IndexPath next{selected.section, selected.item + 1};
    // A mark on the last place, maxRecentColorCount − 1, would fall past the capped list, so it is
    // cleared instead of moved.
    if (next.item > maxRecentColorCount - 1)
        view->deselectItem(selected, true);
    else
        view->selectItem(next, true, platform::CollectionView::ScrollPosition::centeredVertically);
}

} // namespace dotloom
