#pragma once
// ScrollView: a clipped window onto a larger content node. The content is a child "Content"
// pinned to the view's top-left corner; set its size, fill it with children. Drag (when
// drag_enabled) or the wheel scroll it; a flick keeps going and slows down (inertia), and
// content pulled past an edge springs back. A linked Scrollbar follows the view and moves it.
// The normalized position is 0..1 per axis: x 0 at the left, y 1 at the top (as the bars read).

#include "engine/ui/Event.hpp"
#include "engine/ui/Widget.hpp"

namespace engine::ui {

class Scrollbar;

class ScrollView : public Widget {
public:
    ScrollView(bool vertical = true, bool horizontal = false);

    Event<Vec2> on_value_changed;  // normalized position
    bool vertical, horizontal;
    bool drag_enabled = true;
    bool inertia = true;
    float deceleration_rate = 0.135f;  // velocity kept after one second
    float wheel_step = 90;

    // The content node (made on first use, anchored at the top-left, size `content_size`).
    core::Node& content();
    Vec2 content_size();
    void set_content_size(Vec2 size);
    Vec2 view_size() const;

    // How far the content is scrolled (0 at the top-left, up to max_offset()).
    Vec2 offset() const { return offset_; }
    void set_offset(Vec2 offset);
    Vec2 max_offset();
    Vec2 normalized_position();
    void set_normalized_position(Vec2 p);
    void stop_movement() { velocity_ = {0, 0}; }
    bool dragging() const { return dragging_; }

    void set_vertical_scrollbar(Scrollbar* bar);
    Scrollbar* vertical_scrollbar() const { return bar_; }

    void late_update() override;
    void render(render::Canvas& canvas) override;
    void render_late(render::Canvas& canvas) override;

    bool clips_children() const override { return true; }
    bool hit(Vec2 local) const override { return rect().contains(local); }
    bool handles_drag() const override { return drag_enabled; }
    bool handles_scroll() const override { return true; }
    void begin_drag(const PointerEvent& e) override;
    void drag(const PointerEvent& e) override;
    void end_drag(const PointerEvent& e) override;
    void scroll(Vec2 wheel) override;

    std::string_view automation_kind() const override { return "scroll"; }
    void describe(nlohmann::ordered_json& entry) const override;
    bool auto_slide(float v) override;  // the vertical (or horizontal) normalized position

protected:
    // Called after the offset moved, before the content is placed (lists lay out here).
    virtual void scrolled() {}
    void apply();

private:
    core::Node* content_ = nullptr;
    Scrollbar* bar_ = nullptr;
    int bar_listener_ = 0;
    Vec2 offset_, velocity_, last_normalized_{-1, -1};
    bool dragging_ = false;
    bool pushed_ = false;
};

}  // namespace engine::ui
