// The recycling list and the snapping carousel, with the virtual clock.

#include <set>

#include "UiFixture.hpp"
#include "engine/ui/RecyclingList.hpp"
#include "engine/ui/SnappingCarousel.hpp"
#include "engine/ui/Text.hpp"

using namespace ui_test;

TEST_F(UiTest, RecyclingListMakesViewsOnlyForWhatShows) {
    auto& list = box(root(), "List", {0, 0}, {600, 600}).add<RecyclingList>();
    list.item_extent = 100;
    list.spacing = 20;
    list.padding = 0;
    std::vector<int> created;
    list.create = [&](Node& view, int index) {
        created.push_back(index);
        add_ui_node(view, "Label").add<Text>();
    };
    list.update = [&](Node& view, int index) {
        view.find("Label")->get<Text>()->set_text("Item " + std::to_string(index));
    };
    list.set_count(10000);
    frames();
    // 600 / 120 = 5 rows, plus the one cut at the bottom.
    EXPECT_EQ(list.created_views(), 6);
    EXPECT_EQ(list.visible_indices(), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    list.scroll_to_index(5000);
    frames();
    EXPECT_LE(list.created_views(), 7);
    ASSERT_NE(list.view_for(5000), nullptr);
    EXPECT_EQ(list.view_for(5000)->find("Label")->get<Text>()->text(), "Item 5000");
    EXPECT_EQ(created.size(), static_cast<std::size_t>(list.created_views()));

    // With dragging switched off a drag leaves the list where it is.
    list.drag_enabled = false;
    const float before = list.offset().y;
    drag({300, 500}, {300, 100});
    frames(10);
    EXPECT_FLOAT_EQ(list.offset().y, before);
    list.drag_enabled = true;
    drag({300, 500}, {300, 100});
    EXPECT_GT(list.offset().y, before + 300);
    EXPECT_LE(list.created_views(), 7);
}

TEST_F(UiTest, CarouselSnapsScrollsOnTimeAndReportsTaps) {
    auto& car = box(root(), "Car", {0, 100}, {1200, 400}).add<SnappingCarousel>();
    car.cell_width = 300;
    car.spacing = 40;
    car.set_count(9);
    std::vector<int> taps, changes;
    car.on_tap.add([&](int i) { taps.push_back(i); });
    car.on_index_changed.add([&](int i) { changes.push_back(i); });
    frames();
    EXPECT_EQ(car.index(), 0);

    // 0.7 s at 60 frames: not there after 0.5 s, exactly there at 0.7 s.
    car.scroll_to(3, 0.7f);
    frames(30);
    EXPECT_GT(car.position(), 0.5f);
    EXPECT_LT(car.position(), 3.0f);
    frames(12);
    EXPECT_FLOAT_EQ(car.position(), 3.0f);
    EXPECT_EQ(changes.back(), 3);

    // A slow drag of 1.4 cells to the left settles on the nearest cell.
    drag({800, 300}, {800 - 340 * 1.4f, 300}, 40);
    frames(40);
    EXPECT_FLOAT_EQ(car.position(), 4.0f);

    // Centre cell in the middle of the view, its right neighbour one pitch on.
    tap({600, 300});
    tap({600 + 340, 300});
    tap({600 + 170, 300});  // the gap between two cells
    EXPECT_EQ(taps, (std::vector<int>{4, 5}));
    EXPECT_FLOAT_EQ(car.position(), 4.0f);  // a tap does not move it
    EXPECT_TRUE(car.auto_select(8));
    EXPECT_FALSE(car.auto_select(9));
    EXPECT_EQ(taps.back(), 8);
}
