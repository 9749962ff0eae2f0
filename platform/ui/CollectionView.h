#pragma once

#include "platform/ui/ScrollView.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct IndexPath {
    int64_t section = 0;
    int64_t item = 0;
    friend bool operator==(const IndexPath&, const IndexPath&) = default;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

class CollectionView;

// A reusable cell of a collection view. Cells are made once per reuse identifier
// and shown again for other items; `prepareForReuse` clears per-item state.
class CollectionViewCell : public View {
  public:
    explicit CollectionViewCell(Rect frame = {}) : View(frame) {}
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    virtual void prepareForReuse() {}

    bool accessibilityActivate() override;
    bool isAccessibilitySelected() const override { return selected_; }

  private:
    friend class CollectionView;
    std::string reuseIdentifier_;
    bool selected_ = false;
    std::weak_ptr<CollectionView> collectionView_;
    IndexPath indexPath_;
};

using CollectionViewCellRef = std::shared_ptr<CollectionViewCell>;

// Where a collection view's items come from.
class CollectionViewDataSource {
  public:
    virtual ~CollectionViewDataSource() = default;
    virtual int64_t numberOfSections(CollectionView&) { return 1; }
    virtual int64_t numberOfItems(CollectionView& view, int64_t section) = 0;
    virtual CollectionViewCellRef cellForItem(CollectionView& view, IndexPath indexPath) = 0;
};

// Selection and flow-layout answers; absent answers fall back to the layout's.
class CollectionViewDelegate {
  public:
    virtual ~CollectionViewDelegate() = default;
    virtual void didSelectItem(CollectionView& view, IndexPath indexPath) {
        (void)view, (void)indexPath;
    }
    virtual std::optional<EdgeInsets> insetForSection(CollectionView& view, int64_t section) {
        (void)view, (void)section;
        return std::nullopt;
    }
    virtual std::optional<Size> sizeForItem(CollectionView& view, IndexPath indexPath) {
        (void)view, (void)indexPath;
        return std::nullopt;
    }
};

// An item being dragged out of a view: the object itself for drops inside the
// application, a colour for other applications, and a preview of what is dragged.
struct DragItem {
    std::any localObject;
    std::optional<Color> providedColor;
    std::function<std::shared_ptr<View>()> previewProvider;
};

class CollectionViewDragDelegate {
  public:
    virtual ~CollectionViewDragDelegate() = default;
    virtual std::vector<DragItem> itemsForBeginning(CollectionView& view, IndexPath indexPath) = 0;
};

// A grid that scrolls vertically: rows of items left to right, sections one under
// another, each with its inset. Rows are spread across the width so the columns of
// a section line up.
struct FlowLayout {
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    EdgeInsets sectionInset;
    Size itemSize{50, 50};
};

class CollectionView : public ScrollView {
  public:
    enum class ScrollPosition { none, centeredVertically };
    using CellFactory = std::function<CollectionViewCellRef()>;

    explicit CollectionView(FlowLayout layout = {});
    static std::shared_ptr<CollectionView> make(FlowLayout layout = {});

    FlowLayout layout;

    void setDataSource(std::weak_ptr<CollectionViewDataSource> source) {
        dataSource_ = std::move(source);
    }
    void setCollectionDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    void setDragDelegate(std::weak_ptr<CollectionViewDragDelegate> d) {
        dragDelegate_ = std::move(d);
    }

    void registerCell(const std::string& identifier, CellFactory factory);
    // A cell to fill for `indexPath`: a reused one or a new one. Null for an
    // identifier that was never registered.
    CollectionViewCellRef dequeueReusableCell(const std::string& identifier, IndexPath indexPath);

    // Asks the data source again for everything.
    void reloadData();
    // Shows item changes that the data source has already made. Selections keep
    // their index paths; those that no longer exist are dropped.
    void performBatchUpdates(const std::function<void()>& updates,
                             const std::function<void(bool)>& completion = {});
    void insertItems(const std::vector<IndexPath>& indexPaths);
    void deleteItems(const std::vector<IndexPath>& indexPaths);
    void moveItem(IndexPath from, IndexPath to);

    int64_t numberOfSections() const { return static_cast<int64_t>(counts_.size()); }
    int64_t numberOfItems(int64_t section) const;
    // The cell shown for the item, or null when it has none. Collections here are
    // small, so every item has its cell.
    CollectionViewCellRef cellForItem(IndexPath indexPath) const;
    std::vector<CollectionViewCellRef> visibleCells() const;
    std::optional<IndexPath> indexPathForItem(Point point) const;
    std::optional<Rect> frameForItem(IndexPath indexPath) const;

    std::vector<IndexPath> indexPathsForSelectedItems() const;
    void selectItem(std::optional<IndexPath> indexPath, bool animated, ScrollPosition position);
    void deselectItem(IndexPath indexPath, bool animated);
    // What the user's tap does: select, then tell the delegate.
    void userSelectItem(IndexPath indexPath);

    // The drag items for the item under `point`, as a long press would start.
    std::vector<DragItem> beginDrag(Point point);

    void setBounds(const Rect& bounds) override;
    void layoutSubviews() override;
    Size intrinsicContentSize() const override;

    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;

  private:
    void computeLayout();
    void showCells();
    void recycleAll();
    bool validItem(IndexPath indexPath) const;

    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> delegate_;
    std::weak_ptr<CollectionViewDragDelegate> dragDelegate_;
    std::map<std::string, CellFactory> factories_;
    std::map<std::string, std::vector<CollectionViewCellRef>> reusePool_;
    std::map<IndexPath, CollectionViewCellRef> shown_;
    std::vector<int64_t> counts_;
    std::map<IndexPath, Rect> frames_;
    std::vector<IndexPath> selected_;
    double contentHeight_ = 0;
    double laidOutWidth_ = -1;
    bool batching_ = false;
    std::optional<IndexPath> touchedItem_;
    Point touchStart_;
};

using CollectionViewRef = std::shared_ptr<CollectionView>;

} // namespace platform
