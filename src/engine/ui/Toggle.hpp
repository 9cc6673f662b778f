#pragma once
// Toggle: an on/off control. A tap flips it; set_is_on does the same from code; both send
// on_value_changed(isOn) when the state changes. In a ToggleGroup at most one toggle is on:
// turning one on turns the others off, and when the group does not allow switching off, the
// toggle that is on stays on. Looks: Switch (track and knob), Check (box and tick), Chip (a
// pill that lights up, for option lists) and None (the node's own images show the state).
// The label, when the toggle draws one, sits to the right of a switch or check and inside a
// chip.

#include <string>

#include "engine/ui/Event.hpp"
#include "engine/ui/Widget.hpp"

namespace engine::ui {

class ToggleGroup;

class Toggle : public Widget {
public:
    enum class Look { Switch, Check, Chip, None };

    explicit Toggle(std::string label = {}, Look look = Look::Switch, bool on = false);

    Event<bool> on_value_changed;
    Look look;
    std::string label;
    float font_size;

    bool is_on() const { return on_; }
    void set_is_on(bool on);
    void set_is_on_without_notify(bool on);
    ToggleGroup* group() const { return group_; }
    void set_group(ToggleGroup* group);

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    void update() override;
    void render(render::Canvas& canvas) override;

    bool handles_press() const override { return true; }
    void click(const PointerEvent& e) override;

    std::string_view automation_kind() const override { return "toggle"; }
    void describe(nlohmann::ordered_json& entry) const override;
    std::optional<std::string> auto_text() const override;
    bool auto_tap() override;
    bool auto_toggle(bool on) override;

private:
    friend class ToggleGroup;
    void set(bool on, bool notify);

    bool on_ = false;
    ToggleGroup* group_ = nullptr;
    float on_t_ = 0;
};

}  // namespace engine::ui
