/*
 * Drives a button, a stack view and a collection view through layout, taps sent to a window, and
 * data changes. It checks frames, actions, cell reuse and selection.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/StackView.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

class ControlsTest : public ::testing::Test {
  protected:
    // Window::sendInput performs on RunLoop::main(), so the manual-clock loop is installed first
    // and removed afterwards.
    void SetUp() override { RunLoop::setMain(loop); }
    void TearDown() override { RunLoop::setMain(nullptr); }

    // Presses and lifts with pointer 1, possibly at different points, each sent as a separate
    // input.
    void tap(double x, double y, double liftX, double liftY) {
        send(InputPhase::began, x, y);
        send(InputPhase::ended, liftX, liftY);
    }
    void send(InputPhase phase, double x, double y) {
        PointerInput input;
        input.pointerId = 1;
        input.phase = phase;
        input.location = {x, y};
        window->sendInput(input);
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<RunLoop> loop = std::make_shared<RunLoop>(clock);
    WindowRef window = Window::make({0, 0, 400, 400});
};

TEST_F(ControlsTest, ButtonActsOnlyWhenTheTouchLiftsOnIt) {
    auto button = Button::make({100, 100, 60, 40});
    button->accessibilityLabel = "Send";
    window->addSubview(button);
    int taps = 0;
    button->addAction([&](Button&) { ++taps; });

    // Both points lie inside the button's 100–160 × 100–140 frame.
    tap(120, 110, 125, 115);
    EXPECT_EQ(taps, 1);
    tap(120, 110, 300, 300); // dragged off before lifting
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_TRUE(button->isAccessibilityElement());
    // Accessibility activation runs the same action as a tap.
    EXPECT_TRUE(button->accessibilityActivate());
    EXPECT_EQ(taps, 2);
}

TEST(StackView, FillGivesIntrinsicLengthsAndSharesTheRest) {
    struct Sized : View {
        Size size;
        explicit Sized(Size s) : size(s) {}
        Size intrinsicContentSize() const override { return size; }
    };
    // A width of -1 leaves the width unknown, so only the vertical layout treats this view as
    // fixed.
    auto fixed = std::make_shared<Sized>(Size{-1, 50});
    auto flexibleA = View::make();
    auto flexibleB = View::make();
    auto stack = StackView::make({flexibleA, fixed, flexibleB}, LayoutAxis::vertical);
    stack->setSpacing(10);
    stack->setFrame({0, 0, 100, 270});
    stack->layoutIfNeeded();
    // Vertical: 270 minus two 10-point gaps and the fixed 50 leaves 200, split 100 and 100.
    EXPECT_EQ(flexibleA->frame(), Rect(0, 0, 100, 100));
    EXPECT_EQ(fixed->frame(), Rect(0, 110, 100, 50));
    EXPECT_EQ(flexibleB->frame(), Rect(0, 170, 100, 100));

    stack->setAxis(LayoutAxis::horizontal); // intrinsic width unknown: all share
    stack->setFrame({0, 0, 320, 40});
    stack->layoutIfNeeded();
    // Horizontal: 320 minus 20 of spacing gives each of the three views 100, so the middle one
    // starts at 110.
    EXPECT_EQ(fixed->frame(), Rect(110, 0, 100, 40));
    EXPECT_EQ(stack->intrinsicContentSize().width, -1);
}

// Serves one section from items, labels each dequeued cell with its value and records every
// selection.
class Grid : public CollectionViewDataSource, public CollectionViewDelegate {
  public:
    std::vector<int> items;
    std::vector<IndexPath> picked;
    int64_t numberOfItems(CollectionView&, int64_t) override { return int64_t(items.size()); }
    CollectionViewCellRef cellForItem(CollectionView& view, IndexPath p) override {
        auto cell = view.dequeueReusableCell("cell", p);
        cell->accessibilityLabel = std::to_string(items[size_t(p.item)]);
        return cell;
    }
    void didSelectItem(CollectionView&, IndexPath p) override { picked.push_back(p); }
};

TEST_F(ControlsTest, CollectionViewLaysOutRowsReusesCellsAndSelectsByTap) {
    FlowLayout layout;
    layout.itemSize = {30, 30};
    layout.minimumInteritemSpacing = 0;
    layout.minimumLineSpacing = 2;
    layout.sectionInset = {10, 10, 10, 10};
    auto grid = CollectionView::make(layout);
    auto model = std::make_shared<Grid>();
    model->items = {0, 1, 2, 3, 4, 5, 6};
    grid->setDataSource(model);
    grid->setCollectionDelegate(model);
    int made = 0;
    grid->registerCell("cell", [&] {
        ++made;
        return std::make_shared<CollectionViewCell>();
    });
    grid->setFrame({0, 0, 140, 200}); // 120 points of row: 4 items of 30
    window->addSubview(grid);
    grid->reloadData();

    // Item 3 is the fourth column: 10 + 3 × 30 = 100.
    EXPECT_EQ(grid->frameForItem({0, 3}), Rect(100, 10, 30, 30));
    EXPECT_EQ(grid->frameForItem({0, 4}), Rect(10, 42, 30, 30)); // next row, same columns
    EXPECT_EQ(grid->contentSize().height, 10 + 30 + 2 + 30 + 10);
    // The intrinsic height equals the content height, 82.
    EXPECT_EQ(grid->intrinsicContentSize().height, 82);

    grid->reloadData();
    // Seven items fit in the 200-point frame, so the first reload made seven cells and the second
    // made none.
    EXPECT_EQ(made, 7); // cells come back from the reuse pool

    // x 45 is column (45 − 10) / 30 = 1, and y 55 falls in the second row (42–72), so the item is
    // 4 + 1 = 5.
    tap(45, 55, 46, 56); // item 5
    ASSERT_EQ(model->picked.size(), 1u);
    EXPECT_EQ(model->picked[0], (IndexPath{0, 5}));
    EXPECT_TRUE(grid->cellForItem({0, 5})->isSelected());

    // Items change under a selection: it keeps its index path while it exists.
    grid->performBatchUpdates([&] {
        model->items.insert(model->items.begin(), 9);
        grid->insertItems({{0, 0}});
    });
    EXPECT_EQ(grid->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 5}}));
    // Cutting the list to three items removes index 5, so the reload drops the selection.
    model->items.resize(3);
    grid->reloadData();
    EXPECT_TRUE(grid->indexPathsForSelectedItems().empty());
}

} // namespace
} // namespace platform
