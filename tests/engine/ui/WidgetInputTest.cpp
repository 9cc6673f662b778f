// Pointer input through the event system: hit order, groups, clipping, modality, press/drag.

#include "UiFixture.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ScrollView.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/ToggleGroup.hpp"

using namespace ui_test;

namespace {

struct Counter {
    int clicks = 0, presses = 0, releases = 0;
    void bind(Button& b) {
        b.on_click.add([this] { ++clicks; });
        b.on_press.add([this] { ++presses; });
        b.on_release.add([this] { ++releases; });
    }
};

}  // namespace

TEST_F(UiTest, TheTopmostWidgetTakesThePressAndGroupsAndModalCoversDecide) {
    auto& under = box(root(), "Under", {100, 100}, {300, 100}).add<Button>("Under");
    Node& over_node = box(root(), "Over", {200, 100}, {300, 100});
    auto& over = over_node.add<Button>("Over");
    Counter u, o;
    u.bind(under);
    o.bind(over);

    tap({250, 150});  // both cover it; the later sibling draws on top
    tap({150, 150});  // only the lower one
    EXPECT_EQ(o.clicks, 1);
    EXPECT_EQ(u.clicks, 1);

    // A group that lets raycasts through hides its subtree from the pointer.
    auto& group = over_node.add<CanvasGroup>();
    group.blocks_raycasts = false;
    tap({250, 150});
    EXPECT_EQ(u.clicks, 2);
    EXPECT_EQ(o.clicks, 1);

    // A non-interactable group keeps blocking but its buttons do nothing.
    group.blocks_raycasts = true;
    group.interactable = false;
    tap({250, 150});
    EXPECT_EQ(o.clicks, 1);
    EXPECT_EQ(u.clicks, 2);
    EXPECT_FALSE(over.interactable());

    // A screen-wide backdrop drawn on top is modal.
    Node& modal = add_ui_node(root(), "Modal");
    RectTransform::of(modal)->stretch();
    modal.add<Image>(engine::render::Paint(engine::render::Color{0, 0, 0, 120}));
    tap({150, 150});
    EXPECT_EQ(u.clicks, 2);
    modal.set_active(false);
    tap({150, 150});
    EXPECT_EQ(u.clicks, 3);
}

TEST_F(UiTest, ReleasingOutsideOrDraggingAScrollViewSendsReleaseButNoClick) {
    Node& view_node = box(root(), "View", {0, 0}, {600, 400});
    auto& view = view_node.add<ScrollView>();
    view.set_content_size({600, 2000});
    Node& b = add_ui_node(view.content(), "B");
    RectTransform::of(b)->place({0, 0}, {50, 50}, {300, 100}, {0, 0});
    Counter c;
    c.bind(b.add<Button>("B"));

    pointer(InputKind::PointerDown, {100, 100});
    pointer(InputKind::PointerUp, {900, 900});
    EXPECT_EQ(c.presses, 1);
    EXPECT_EQ(c.releases, 1);
    EXPECT_EQ(c.clicks, 0);

    drag({100, 140}, {100, 10});
    EXPECT_EQ(c.presses, 2);
    EXPECT_EQ(c.releases, 2);  // the scroll view took over: the press is cancelled
    EXPECT_EQ(c.clicks, 0);
    EXPECT_GT(view.offset().y, 100);

    // Children clipped out of the view cannot be hit: scroll the button away and tap where
    // it now hangs outside the viewport.
    view.set_offset({0, 0});
    frames();
    RectTransform::of(b)->set_position({50, 450});
    tap({100, 480});
    EXPECT_EQ(c.clicks, 0);
}

TEST_F(UiTest, ScrollViewWheelInertiaAndSpringBack) {
    auto& view = box(root(), "View", {0, 0}, {600, 400}).add<ScrollView>();
    view.set_content_size({600, 1400});
    EXPECT_FLOAT_EQ(view.normalized_position().y, 1.0f);
    InputEvent wheel;
    wheel.kind = InputKind::Wheel;
    wheel.wheel = {0, -2};
    pointer(InputKind::PointerMove, {300, 200});
    engine->queue_input(wheel);
    frames();
    EXPECT_FLOAT_EQ(view.offset().y, 180);

    // A quick flick goes on after the release and comes to rest.
    drag({300, 380}, {300, 200}, 3);
    const float released = view.offset().y;
    frames(30);
    EXPECT_GT(view.offset().y, released + 20);
    frames(300);
    const float rest = view.offset().y;
    frames(5);
    EXPECT_FLOAT_EQ(view.offset().y, rest);

    // Pulled past the top it springs back to 0.
    view.set_offset({0, 0});
    drag({300, 100}, {300, 300}, 5);
    EXPECT_LT(view.offset().y, 0);
    frames(120);
    EXPECT_FLOAT_EQ(view.offset().y, 0);
}

TEST_F(UiTest, ToggleGroupKeepsAtMostOneOn) {
    Node& g = add_ui_node(root(), "Group");
    RectTransform::of(g)->stretch();
    auto& group = g.add<ToggleGroup>();
    std::vector<Toggle*> t;
    std::vector<int> changes(3, 0);
    for (int i = 0; i < 3; ++i) {
        t.push_back(&box(g, "T" + std::to_string(i), {100.0f + i * 200, 100}, {180, 60}).add<Toggle>("", Toggle::Look::Chip));
        t[i]->set_group(&group);
        t[i]->on_value_changed.add([&changes, i](bool) { ++changes[i]; });
    }
    t[0]->set_is_on(true);
    tap({350, 130});  // the second
    EXPECT_FALSE(t[0]->is_on());
    EXPECT_TRUE(t[1]->is_on());
    EXPECT_EQ(changes[0], 2);
    EXPECT_EQ(changes[1], 1);
    EXPECT_EQ(group.active_toggles().size(), 1u);

    // The one that is on stays on: the group does not allow none.
    tap({350, 130});
    EXPECT_TRUE(t[1]->is_on());
    t[1]->set_is_on(false);
    EXPECT_TRUE(t[1]->is_on());

    group.allow_switch_off = true;
    tap({350, 130});
    EXPECT_FALSE(group.any_toggles_on());
    EXPECT_TRUE(t[2]->auto_toggle(true));
    EXPECT_EQ(group.active_toggles(), std::vector<Toggle*>{t[2]});
}

TEST_F(UiTest, DropdownShowsItsCaptionForNoChoiceAndItsOpenListIsModal) {
    Counter behind;
    behind.bind(box(root(), "Behind", {100, 300}, {500, 300}).add<Button>("Behind"));
    auto& dd = box(root(), "Dd", {100, 100}, {500, 80}).add<Dropdown>("Select Clinic");
    std::vector<int> seen;
    dd.on_value_changed.add([&](int v) { seen.push_back(v); });
    EXPECT_EQ(dd.value(), -1);
    EXPECT_EQ(dd.shown_text(), "Select Clinic");
    dd.add_options({"Select Clinic", "North", "South"});
    EXPECT_EQ(dd.shown_text(), "Select Clinic");
    dd.set_value(7);
    EXPECT_EQ(dd.value(), -1);

    tap({300, 140});
    ASSERT_TRUE(dd.expanded());
    tap({300, 1000});  // outside the list: closes it, and the button behind sees nothing
    EXPECT_FALSE(dd.expanded());
    EXPECT_EQ(behind.presses, 0);

    tap({300, 140});
    ASSERT_TRUE(dd.expanded());
    // Items follow the field: the third option is the third row under it.
    const float item_h = 80 * 0.92f < 64 ? 64 : 80 * 0.92f;
    tap({300, 100 + 80 + 10 + 8 + item_h * 2.5f});
    EXPECT_FALSE(dd.expanded());
    EXPECT_EQ(dd.value(), 2);
    EXPECT_EQ(dd.shown_text(), "South");
    EXPECT_EQ(behind.presses, 0);

    EXPECT_TRUE(dd.auto_select(-1));
    EXPECT_EQ(dd.shown_text(), "Select Clinic");
    EXPECT_EQ(seen, (std::vector<int>{2, -1}));
    dd.set_interactable(false);
    tap({300, 140});
    EXPECT_FALSE(dd.expanded());
    EXPECT_FALSE(dd.auto_select(1));

    dd.set_interactable(true);
    dd.set_value(1);
    dd.clear_options();
    EXPECT_EQ(dd.value(), -1);
    EXPECT_TRUE(dd.options().empty());
}

TEST_F(UiTest, SliderClampsRoundsAndFollowsTheDrag) {
    auto& s = box(root(), "S", {100, 100}, {640, 40}).add<Slider>(0, 10, 5);
    s.whole_numbers = true;
    std::vector<float> seen;
    s.on_value_changed.add([&](float v) { seen.push_back(v); });
    s.set_value(3.4f);
    EXPECT_FLOAT_EQ(s.value(), 3);
    s.set_value(99);
    EXPECT_FLOAT_EQ(s.value(), 10);
    // The track runs from half a knob in on each side: 120..720.
    drag({720, 120}, {120 + 600 * 0.7f, 120}, 4);
    EXPECT_FLOAT_EQ(s.value(), 7);
    pointer(InputKind::PointerDown, {105, 120});
    pointer(InputKind::PointerUp, {105, 120});
    EXPECT_FLOAT_EQ(s.value(), 0);
    EXPECT_EQ(seen.front(), 3);
    EXPECT_EQ(seen.back(), 0);
}
