/*
 * A vertically scrolling grid that asks a data source for counts and a cell per item, lays every
 * item out in flow rows and keeps one cell per item. reloadData is the path to new data: it
 * recycles shown cells into per-identifier pools, rereads counts, drops selections that no longer
 * exist, fills frames_ and only then asks for cells, which use those frames. Layout reruns
 * whenever the width differs from the last laid-out width. Batch updates end in one reloadData,
 * and a tap that stays within 10 points of its start selects the item under it.
 */
#include "platform/ui/CollectionView.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// A touch that moves further than this is a scroll, not a tap on a cell.
constexpr double tapSlop = 10;
// Lets an item that ends at the right edge, give or take rounding, stay on its row.
constexpr double layoutEpsilon = 1e-6;
} // namespace

// Returns false once the collection view is gone; otherwise does what a tap does.
bool CollectionViewCell::accessibilityActivate() {
    auto view = collectionView_.lock();
    if (!view) return false;
    view->userSelectItem(indexPath_);
    return true;
}

CollectionView::CollectionView(FlowLayout flowLayout) : layout(flowLayout) {
    // The touch handlers look only at the first touch.
    setMultipleTouchEnabled(false);
}

std::shared_ptr<CollectionView> CollectionView::make(FlowLayout layout) {
    return std::make_shared<CollectionView>(layout);
}

void CollectionView::registerCell(const std::string& identifier, CellFactory factory) {
    factories_[identifier] = std::move(factory);
}

CollectionViewCellRef CollectionView::dequeueReusableCell(const std::string& identifier,
                                                          IndexPath indexPath) {
    CollectionViewCellRef cell;
    auto& pool = reusePool_[identifier];
    // Reused cells come last in, first out and are reset with prepareForReuse; new cells get their
    // identifier, which recycleAll files them under later.
    if (!pool.empty()) {
        cell = pool.back();
        pool.pop_back();
        cell->prepareForReuse();
    } else {
        auto factory = factories_.find(identifier);
        if (factory == factories_.end() || !factory->second) return nullptr;
        cell = factory->second();
        if (!cell) return nullptr;
        cell->reuseIdentifier_ = identifier;
    }
    // Links the cell back to its view and item for accessibilityActivate.
    cell->collectionView_ = std::static_pointer_cast<CollectionView>(shared_from_this());
    cell->indexPath_ = indexPath;
    return cell;
}

int64_t CollectionView::numberOfItems(int64_t section) const {
    // A section outside the counts has no items, so validItem rejects it too.
    return section >= 0 && section < numberOfSections() ? counts_[static_cast<size_t>(section)] : 0;
}

bool CollectionView::validItem(IndexPath p) const {
    return p.item >= 0 && p.item < numberOfItems(p.section);
}

void CollectionView::recycleAll() {
    for (auto& [path, cell] : shown_) {
        cell->removeFromSuperview();
        reusePool_[cell->reuseIdentifier_].push_back(cell);
    }
    shown_.clear();
}

void CollectionView::reloadData() {
    recycleAll();
    counts_.clear();
    auto source = dataSource_.lock();
    if (source) {
        // Negative counts become 0; with no data source there are no sections.
        const int64_t sections = std::max<int64_t>(0, source->numberOfSections(*this));
        for (int64_t s = 0; s < sections; ++s)
            counts_.push_back(std::max<int64_t>(0, source->numberOfItems(*this, s)));
    }
    // Selections are checked only after the new counts are in.
    std::erase_if(selected_, [this](IndexPath p) { return !validItem(p); });
    computeLayout();
    showCells();
}

void CollectionView::computeLayout() {
    frames_.clear();
    auto delegate = delegate_.lock();
    const double width = bounds().size.width;
    double y = 0;
    for (int64_t s = 0; s < numberOfSections(); ++s) {
        const EdgeInsets inset = (delegate ? delegate->insetForSection(*this, s) : std::nullopt)
                                     .value_or(layout.sectionInset);
        y += inset.top;
        const double left = inset.left, right = width - inset.right;
        std::vector<std::pair<IndexPath, Size>> row;
        // The gap of this section's last full row, so a final partial row keeps its columns.
        std::optional<double> fullRowGap;
        auto placeRow = [&](bool full) {
            if (row.empty()) return;
            double used = 0, height = 0;
            for (auto& [p, size] : row)
                used += size.width, height = std::max(height, size.height);
            double gap = layout.minimumInteritemSpacing;
            // With width 200, no inset and three 50-point items, used is 150 and the gap grows to
            // max(10, 50 / 2) = 25, placing them at x 0, 75 and 150, flush with both edges.
            if (full && row.size() > 1)
                gap = std::max(gap, (right - left - used) / double(row.size() - 1));
            else if (!full && fullRowGap)
                gap = *fullRowGap;
            if (full) fullRowGap = gap;
            double x = left;
            for (auto& [p, size] : row) {
                // Items shorter than their row are centred in it vertically.
                frames_[p] = Rect(x, y + (height - size.height) / 2, size.width, size.height);
                x += size.width + gap;
            }
            y += height;
            row.clear();
        };
        double x = left;
        for (int64_t i = 0; i < numberOfItems(s); ++i) {
            const IndexPath p{s, i};
            Size size = (delegate ? delegate->sizeForItem(*this, p) : std::nullopt)
                            .value_or(layout.itemSize);
            // The negated test also turns NaN sizes into 0 x 0.
            if (!(size.width >= 0) || !(size.height >= 0)) size = {0, 0};
            // A row's first item is always placed, even if wider than the row. In the example, x
            // is 180 after three items, and 180 + 50 > 200 wraps the fourth.
            if (!row.empty() && x + size.width > right + layoutEpsilon) {
                placeRow(true);
                y += layout.minimumLineSpacing;
                x = left;
            }
            row.emplace_back(p, size);
            x += size.width + layout.minimumInteritemSpacing;
        }
        placeRow(false);
        y += inset.bottom;
    }
    contentHeight_ = y;
    // setBounds and layoutSubviews compare against this width; the intrinsic height depends on the
    // layout, hence the invalidation.
    laidOutWidth_ = width;
    setContentSize({width, y});
    invalidateIntrinsicContentSize();
}

void CollectionView::showCells() {
    auto source = dataSource_.lock();
    if (!source) return;
    for (int64_t s = 0; s < numberOfSections(); ++s)
        for (int64_t i = 0; i < numberOfItems(s); ++i) {
            const IndexPath p{s, i};
            CollectionViewCellRef cell = source->cellForItem(*this, p);
            // An item with no cell keeps its frame, so it can still be hit and selected but shows
            // nothing.
            if (!cell) continue;
            cell->collectionView_ = std::static_pointer_cast<CollectionView>(shared_from_this());
            cell->indexPath_ = p;
            cell->setSelected(std::find(selected_.begin(), selected_.end(), p) != selected_.end());
            cell->setFrame(frames_[p]);
            addSubview(cell);
            shown_[p] = cell;
        }
}

void CollectionView::setBounds(const Rect& bounds) {
    const bool widthChanged = bounds.size.width != this->bounds().size.width;
    ScrollView::setBounds(bounds);
    // Only width moves items, so a change of origin or height alone does no layout; a negative
    // laidOutWidth_ means no layout yet and leaves it to layoutSubviews.
    if (widthChanged && laidOutWidth_ >= 0) {
        computeLayout();
        for (auto& [p, cell] : shown_)
            cell->setFrame(frames_[p]);
    }
}

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // laidOutWidth_ starts at -1, so the first pass always lays out.
    if (laidOutWidth_ != bounds().size.width) {
        computeLayout();
        for (auto& [p, cell] : shown_)
            cell->setFrame(frames_[p]);
    }
}

Size CollectionView::intrinsicContentSize() const {
    // -1 means no intrinsic value: none for width, and none for height until a layout with
    // positive width has run.
    return {-1, laidOutWidth_ > 0 ? contentHeight_ : -1};
}

CollectionViewCellRef CollectionView::cellForItem(IndexPath indexPath) const {
    auto it = shown_.find(indexPath);
    return it == shown_.end() ? nullptr : it->second;
}

std::vector<CollectionViewCellRef> CollectionView::visibleCells() const {
    std::vector<CollectionViewCellRef> cells;
    for (const auto& [p, cell] : shown_)
        cells.push_back(cell);
    return cells;
}

std::optional<IndexPath> CollectionView::indexPathForItem(Point point) const {
    // Linear scan in section, item order; a point in a gap or inset hits nothing.
    for (const auto& [p, frame] : frames_)
        if (frame.contains(point)) return p;
    return std::nullopt;
}

std::optional<Rect> CollectionView::frameForItem(IndexPath indexPath) const {
    auto it = frames_.find(indexPath);
    if (it == frames_.end()) return std::nullopt;
    return it->second;
}

// --- Selection ---

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const {
    return selected_;
}

void CollectionView::selectItem(std::optional<IndexPath> indexPath, bool, ScrollPosition position) {
    // Selection is single: earlier selections are cleared first, and a null or invalid path leaves
    // none selected.
    for (const IndexPath& p : selected_)
        if (auto cell = cellForItem(p)) cell->setSelected(false);
    selected_.clear();
    if (!indexPath || !validItem(*indexPath)) return;
    selected_.push_back(*indexPath);
    if (auto cell = cellForItem(*indexPath)) cell->setSelected(true);
    if (position == ScrollPosition::centeredVertically) {
        if (auto frame = frameForItem(*indexPath)) {
            // Content 1000 high in bounds 400 high puts an item with midY 900 at 700, clamped to
            // 600 so the view never scrolls past the end.
            const double maxOffset = std::max(0.0, contentHeight_ - bounds().size.height);
            const double y = std::clamp(frame->midY() - bounds().size.height / 2, 0.0, maxOffset);
            setContentOffset({contentOffset().x, y});
        }
    }
}

void CollectionView::deselectItem(IndexPath indexPath, bool) {
    auto it = std::find(selected_.begin(), selected_.end(), indexPath);
    // Deselecting an item that is not selected does nothing.
    if (it == selected_.end()) return;
    selected_.erase(it);
    if (auto cell = cellForItem(indexPath)) cell->setSelected(false);
}

void CollectionView::userSelectItem(IndexPath indexPath) {
    // The delegate hears only of valid items, after the selection has changed.
    if (!validItem(indexPath)) return;
    selectItem(indexPath, false, ScrollPosition::none);
    if (auto delegate = delegate_.lock()) delegate->didSelectItem(*this, indexPath);
}

// --- Batch updates ---
//
// Selections stay at their index paths across updates (only those that no longer
// exist are dropped); a data source that wants the mark to follow a colour moves
// it itself.

void CollectionView::insertItems(const std::vector<IndexPath>&) {
    // The index paths are not read: outside a batch the call reloads at once, inside one it waits
    // for the batch's single reload.
    if (!batching_) performBatchUpdates({});
}

void CollectionView::deleteItems(const std::vector<IndexPath>&) {
    if (!batching_) performBatchUpdates({});
}

void CollectionView::moveItem(IndexPath, IndexPath) {
    if (!batching_) performBatchUpdates({});
}

void CollectionView::performBatchUpdates(const std::function<void()>& updates,
                                         const std::function<void(bool)>& completion) {
    // Nested calls only run their updates; the outermost call alone reloads and calls its
    // completion, always with true.
    const bool outer = !batching_;
    batching_ = true;
    if (updates) updates();
    if (!outer) return;
    batching_ = false;
    reloadData();
    if (completion) completion(true);
}

// --- Touches: a tap on a cell selects it ---

void CollectionView::touchesBegan(const TouchSet& touches, const Event*) {
    if (touches.empty()) return;
    touchStart_ = touches.front()->location(this);
    // May be none, and then the whole sequence selects nothing.
    touchedItem_ = indexPathForItem(touchStart_);
}

void CollectionView::touchesMoved(const TouchSet& touches, const Event*) {
    if (touches.empty() || !touchedItem_) return;
    const Point p = touches.front()->location(this);
    // Once the touch strays more than tapSlop from its start, the sequence can no longer select; a
    // move of (6, 8) is exactly 10 and still counts.
    if (std::hypot(p.x - touchStart_.x, p.y - touchStart_.y) > tapSlop) touchedItem_.reset();
}

void CollectionView::touchesEnded(const TouchSet& touches, const Event* event) {
    // Applies the move check to the final position, then requires the lift to land on the same
    // item.
    touchesMoved(touches, event);
    if (!touchedItem_) return;
    const IndexPath item = *touchedItem_;
    touchedItem_.reset();
    if (indexPathForItem(touches.front()->location(this)) == item) userSelectItem(item);
}

void CollectionView::touchesCancelled(const TouchSet&, const Event*) {
    touchedItem_.reset();
}

std::vector<DragItem> CollectionView::beginDrag(Point point) {
    auto delegate = dragDelegate_.lock();
    const auto item = indexPathForItem(point);
    // Empty when there is no drag delegate or no item under the point.
    if (!delegate || !item) return {};
    return delegate->itemsForBeginning(*this, *item);
}

} // namespace platform
