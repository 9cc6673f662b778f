#pragma once
// SnappingCarousel: a horizontal row of equal cells, one centred at a time. Dragging slides
// the row; on release it glides to the nearest cell (a flick carries it further). scroll_to
// moves to a cell over a given time. A tap (press and release without a drag) reports the
// cell under the pointer through on_tap; whenever the centred cell changes, on_index_changed
// reports it. Cells are child nodes of a "Cells" node, made by `create` when the count is set;
// cells away from the centre shrink and fade a little. Times run on unscaled time.

#include <functional>
#include <vector>

#include "engine/ui/Event.hpp"
#include "engine/ui/Widget.hpp"

namespace engine::ui {

class SnappingCarousel : public Widget {
public:
    using Build = std::function<void(core::Node& cell, int index)>;

    SnappingCarousel() = default;

    Event<int> on_tap;
    Event<int> on_index_changed;
    Build create;
    float cell_width = 300;
    float spacing = 40;
    float snap_seconds = 0.3f;
    float side_scale = 0.78f;           // the size of a cell one step from the centre
    static constexpr float kFlick = 3;  // cells per second that count as a flick

    void set_count(int count);
    int count() const { return static_cast<int>(cells_.size()); }
    // The centred cell (nearest to the centre while moving).
    int index() const;
    // Fractional cell position of the centre, 0 at the first cell.
    float position() const { return position_; }
    void scroll_to(int index, float seconds);
    void jump_to(int index);
    bool moving() const { return animating_ || dragging_; }
    core::Node* cell(int index) const;
    // The cell at a local point, or -1.
    int cell_at(Vec2 local) const;

    void late_update() override;
    void render(render::Canvas& canvas) override;
    void render_late(render::Canvas& canvas) override;

    bool clips_children() const override { return true; }
    bool handles_press() const override { return true; }
    bool handles_drag() const override { return true; }
    void pointer_down(const PointerEvent& e) override;
    void begin_drag(const PointerEvent& e) override;
    void drag(const PointerEvent& e) override;
    void end_drag(const PointerEvent& e) override;
    void click(const PointerEvent& e) override;

    std::string_view automation_kind() const override { return "carousel"; }
    void describe(nlohmann::ordered_json& entry) const override;
    bool auto_tap() override;
    bool auto_select(int index) override;

private:
    float pitch() const { return cell_width + spacing; }
    void place_cells();
    void report_index();

    std::vector<core::Node*> cells_;
    core::Node* row_ = nullptr;
    float position_ = 0;
    float from_ = 0, to_ = 0, elapsed_ = 0, duration_ = 0;
    bool animating_ = false, dragging_ = false;
    float velocity_ = 0;  // cells per second while dragging
    int reported_ = -1;
    bool pushed_ = false;
};

}  // namespace engine::ui
