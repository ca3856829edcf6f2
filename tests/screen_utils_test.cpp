// The small utilities: shake detection from the accelerometer, the minutes-and-seconds
// formatter, the in-place shuffle, the grid-cell setter and the grid that aligns its last
// line of cells on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/InputModule.h"
#include "engine/ui/RectTransform.h"
#include "screen/GridLayout.h"
#include "screen/LastRowAlignedGridLayoutGroup.h"
#include "screen/ListUtils.h"
#include "screen/ShakeDetection.h"
#include "screen/TimeUtils.h"

namespace {

using Quill::ShakeDetection;
using State = ShakeDetection::ShakeState;

TEST(ShakeDetection, OneShakenFrameBeginsAndShakesThenCalmEndsItOnce) {
    engine::World world(engine::WorldConfig{.headless = true});
    auto& input = engine::InputModule::Install(world);
    auto* detector = world.CreateEntity("Shake")->AddBehaviour<ShakeDetection>();
    std::vector<std::pair<std::int64_t, State>> sent;
    // The event passes its base type, so the cast relies on the detector sending EventShakeArgs.
    // Storing the frame number with each state lets the checks below say when it was sent, not
    // just in what order.
    detector->shakeEvent.Subscribe([&sent, &world](void*, const engine::EventArgs& args) {
        sent.emplace_back(world.frameCount(),
                          static_cast<const ShakeDetection::EventShakeArgs&>(args).state);
    });
    world.Frame();
    EXPECT_FLOAT_EQ(detector->shakeDetectionThreshold, 4.0f) << "squared at start";
    EXPECT_FLOAT_EQ(detector->lowPassFilterFactor, 1.0f / 60.0f);
    for (int i = 0; i < 30; ++i) world.Frame();
    EXPECT_TRUE(sent.empty()) << "nothing while calm";

    // Against the calm reading of (0, -1, 0) this is a jump of 3 along x. Its square is 9, well
    // above the squared threshold of 4.
    input.SetAcceleration({3.0f, -1.0f, 0.0f});
    world.Frame();
    const std::int64_t shaken = world.frameCount();
    input.SetAcceleration({0.0f, -1.0f, 0.0f});
    // 0.2 s of calm is 12 frames; the 12th reaches it.
    for (int i = 0; i < 40; ++i) world.Frame();

    // An ASSERT, because the lines below index into the list and call back() on it.
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0], std::make_pair(shaken, State::BeginShake));
    EXPECT_EQ(sent[1], std::make_pair(shaken, State::Shaking));
    EXPECT_EQ(sent.back(), std::make_pair(shaken + 12, State::EndShake));
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                            [](auto& s) { return s.second == State::EndShake; }),
              1);
    // The shaken frame sends BeginShake and Shaking, the next 11 calm frames send Shaking, and the
    // 12th sends EndShake alone: 14 in all. The other 28 of the 40 frames must send nothing.
    EXPECT_EQ(sent.size(), 2u + 11u + 1u) << "Shaking every calm frame until the end";
    EXPECT_FALSE(detector->isBegunShake());
}

TEST(TimeUtils, FormatTimeWritesTwoDigitMinutesAndSeconds) {
    // Minutes do not roll over into hours: 6000 s is "100:00", so two digits are the least and not
    // the most. Negative times show as zero. 754 is 12 * 60 + 34.
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{0, "00:00"},   {59, "00:59"},    {60, "01:00"}, {65, "01:05"},
                 {754, "12:34"}, {6000, "100:00"}, {-1, "00:00"}, {-125, "00:00"}};
    for (const auto& c : cases) EXPECT_EQ(Quill::TimeUtils::FormatTime(c.seconds), c.text);
}

TEST(ListUtils, ShuffleReturnsTheSameContainerWithTheSameElements) {
    std::vector<int> list{1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<int>& back = Quill::ListUtils::Shuffle(list);
    // Compares addresses, since equal contents would not tell the container itself from a copy.
    EXPECT_EQ(&back, &list);
    // The order after a shuffle is not predictable, so a copy is sorted and only the elements are
    // compared.
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    std::array<int, 3> array{7, 8, 9};
    EXPECT_EQ(&Quill::ListUtils::Shuffle(array), &array);
    std::sort(array.begin(), array.end());
    EXPECT_EQ(array, (std::array<int, 3>{7, 8, 9}));

    // With no element or just one there is nothing to swap, and an unsigned size - 1 would wrap
    // round on the empty list.
    std::vector<int> empty;
    std::vector<int> one{42};
    EXPECT_TRUE(Quill::ListUtils::Shuffle(empty).empty());
    EXPECT_EQ(Quill::ListUtils::Shuffle(one), std::vector<int>{42});
}

// Three columns of 100 with two gaps of 20 make 340, exactly the width of the grid, and three rows
// fill its height in the same way. Full lines therefore start at 0 whatever the alignment, and
// only a short last line has room to move.
class GridTest : public ::testing::Test {
  protected:
    GridTest() : world_(engine::WorldConfig{.headless = true}) {
        engine::Entity* e = world_.CreateEntity("Grid");
        e->AddBehaviour<engine::RectTransform>()->SetSizeDelta({340, 340});
        grid_ = e->AddBehaviour<LastRowAlignedGridLayoutGroup>();
        grid_->cellSize = {100, 100};
        grid_->spacing = {20, 20};
        grid_->childAlignment = 1;  // upper centre
        grid_->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
        grid_->constraintCount = 3;
    }
    void AddChildren(int n) {
        for (int i = 0; i < n; ++i) {
            engine::Entity* child = world_.CreateEntity("Cell" + std::to_string(i));
            // Cells are parented in the order they are made, so the index into cells_ is also the
            // cell's place in the layout.
            child->transform().SetParent(&grid_->transform(), false);
            cells_.push_back(child->AddBehaviour<engine::RectTransform>());
        }
    }
    // The cell's top-left corner from the grid's top-left corner (y downwards).
    engine::Vec2 Corner(int i) const {
        // The anchored position is the centre of the cell with y upwards, so half a cell is taken
        // off and y is negated: (50, -50) becomes (0, 0). The 50 holds only for cells of 100.
        const engine::Vec2 p = cells_[static_cast<std::size_t>(i)]->anchoredPosition();
        return {p.x - 50.0f, -p.y - 50.0f};
    }

    engine::World world_;
    LastRowAlignedGridLayoutGroup* grid_ = nullptr;
    std::vector<engine::RectTransform*> cells_;
};

TEST_F(GridTest, ASeventhCellSitsAloneCentredUnderTheMiddleColumn) {
    AddChildren(7);
    grid_->LayoutNow();
    EXPECT_EQ(Corner(0).x, 0.0f);
    EXPECT_EQ(Corner(1).x, 120.0f);
    EXPECT_EQ(Corner(2).x, 240.0f);
    EXPECT_EQ(Corner(3).x, 0.0f);
    // A block of one is 100 wide, which leaves (340 - 100) / 2 = 120 on its left. Placed like the
    // other rows, it would be at 0.
    EXPECT_EQ(Corner(6).x, 120.0f) << "centred as a block of one, under the middle column";
    EXPECT_EQ(Corner(6).y, 240.0f);
}

TEST_F(GridTest, AFullLastRowIsPlacedLikeTheOthers) {
    AddChildren(6);
    grid_->LayoutNow();
    // Starts at the second row and compares each cell with the one above it; the row lies one step
    // of 100 + 20 further down.
    for (int i = 3; i < 6; ++i) {
        EXPECT_EQ(Corner(i).x, Corner(i - 3).x) << i;
        EXPECT_EQ(Corner(i).y, 120.0f) << i;
    }
}

TEST_F(GridTest, WithTheVerticalStartAxisTheLastColumnIsAlignedOnItsOwn) {
    grid_->startAxis = engine::GridLayoutGroup::Axis::Vertical;
    // constraintCount is still 3 from the fixture but now counts rows, so the cells fill each
    // column downwards before the next begins.
    grid_->constraint = engine::GridLayoutGroup::Constraint::FixedRowCount;
    grid_->childAlignment = 3;  // middle left
    AddChildren(7);             // columns of three: 3, 3, 1
    grid_->LayoutNow();
    EXPECT_EQ(Corner(0).y, 0.0f);
    EXPECT_EQ(Corner(2).y, 240.0f);
    EXPECT_EQ(Corner(6).x, 240.0f);
    // The spare height above the lone cell is (340 - 100) / 2 = 120; its column, the third, begins
    // at 2 * 120 = 240.
    EXPECT_EQ(Corner(6).y, 120.0f) << "the lone cell of the last column sits in the middle";
}

TEST_F(GridTest, NoChildrenOrNoColumnsLaysOutNothing) {
    grid_->LayoutNow();  // no children: nothing to do, nothing breaks
    AddChildren(2);
    // A position the layout would not give: the first cell would go to (50, -50). If it is still
    // here afterwards, nothing was placed.
    cells_[0]->SetAnchoredPosition({7, -7});
    for (int count : {0, -2}) {
        grid_->constraintCount = count;
        grid_->SetLayoutVertical();
        EXPECT_EQ(cells_[0]->anchoredPosition().x, 7.0f) << count;
        EXPECT_EQ(cells_[0]->anchoredPosition().y, -7.0f) << count;
    }
}

TEST_F(GridTest, AFlexibleGridOfCellsTooSmallToCountPutsEveryCellOnOneRow) {
    grid_->constraint = engine::GridLayoutGroup::Constraint::Flexible;
    AddChildren(3);
    struct Case {
        engine::Vec2 cell;
        engine::Vec2 spacing;
    };
    // In each case the step from cell to cell gives no usable column count. It is 0 in the first;
    // in the second 340 / 1e-9 is far beyond the range of an int; in the third it is 10 - 20 =
    // -10.
    for (const Case& c :
         {Case{{0, 0}, {0, 0}}, Case{{1e-9f, 1e-9f}, {0, 0}}, Case{{10, 10}, {-20, -20}}}) {
        grid_->cellSize = c.cell;
        grid_->spacing = c.spacing;
        grid_->LayoutNow();
        for (int i = 0; i < 3; ++i) {
            // Read directly and not through Corner(), which assumes cells of 100.
            const engine::Vec2 p = cells_[static_cast<std::size_t>(i)]->anchoredPosition();
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c.cell.x << " cell " << i;
            EXPECT_EQ(p.y, cells_[0]->anchoredPosition().y) << c.cell.x << " cell " << i;
        }
    }
}

TEST(GridLayout, SetDataCellSetsTheCellSizeAndSpacing) {
    engine::World world(engine::WorldConfig{.headless = true});
    engine::Entity* e = world.CreateEntity("Grid");
    auto* group = e->AddBehaviour<engine::GridLayoutGroup>();
    auto* setter = e->AddBehaviour<GridLayout>();
    setter->gridLayoutGroup = group;
    // Cell width and height, then the horizontal and vertical spacing. The four numbers differ, so
    // a mixed-up pair would show.
    setter->SetDataCell(80, 60, 4, 2);
    EXPECT_EQ(group->cellSize, (engine::Vec2{80, 60}));
    EXPECT_EQ(group->spacing, (engine::Vec2{4, 2}));
}

}  // namespace
