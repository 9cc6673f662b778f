#pragma once
// EventSystem: turns the frame's input (Engine::frame_input(), design units) into widget
// events. One per engine, on a persistent node "EventSystem", made by the first widget that
// wakes. It runs right after the frame's input is read, before the controllers update.
//
// Hit testing walks the trees in reverse drawing order (persistent nodes over the scene, later
// children over earlier ones, children over their parent) and takes the first widget whose
// rectangle holds the point. CanvasGroups that do not block raycasts hide their subtree from
// it; clipping widgets hide their children outside their rectangle. Anything drawn on top
// with a raycast target (an open pop-up's screen-wide backdrop, a drop-down's blocker) covers
// what lies below: that is how modality works. The press goes to the nearest widget at or above
// the hit that takes presses, the drag and the wheel likewise; a press that moves further than
// a few units hands over to the drag target when that is another widget.
//
// Keyboard: the focused widget takes keys and text; Tab and Shift+Tab move the focus through
// the focusable widgets in tree order.

#include <vector>

#include "engine/core/Controller.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Event.hpp"
#include "engine/ui/Widget.hpp"

namespace engine::ui {

class EventSystem : public core::Controller {
public:
    static constexpr float kDragThreshold = 12;

    // The engine's event system, made on first use.
    static EventSystem& of(core::Engine& engine);

    // The topmost widget the pointer would hit at a design point.
    Widget* raycast(Vec2 design_point) const;

    Widget* focused() const { return focused_.get(); }
    void set_focus(Widget* widget);
    // Moves the focus to the next (or previous) focusable, interactable widget.
    void focus_next(bool backwards = false);
    Vec2 pointer() const { return pointer_; }
    bool pointer_down() const { return down_; }

    // Handles one event as if it had come from the display.
    void dispatch(const render::InputEvent& event);

    // Every key pressed (but Tab, which moves the focus), with its modifiers, after the
    // focused widget (if any) has had it: a screen's own keys, such as Escape to go back.
    Event<int, int> on_key_down;

    void awake() override;
    void on_destroy() override;

private:
    void process();
    void press(Vec2 p, int button);
    void move(Vec2 p);
    void release(Vec2 p, int button);
    void set_hover(Widget* w);
    PointerEvent make_event(Widget& w, Vec2 p) const;
    // Whether a hit at p lands on w or something inside it (nothing covers it there).
    bool raycast_reaches(const Widget* w, Vec2 p) const;
    Widget* raycast_node(core::Node& node, Vec2 p, const Transform2D& parent_world, Rect parent_rect) const;

    int hook_ = 0;
    Vec2 pointer_, press_at_, last_;
    bool down_ = false;
    bool dragging_ = false;
    core::Ref<Widget> press_, drag_, hover_, focused_;
};

}  // namespace engine::ui
