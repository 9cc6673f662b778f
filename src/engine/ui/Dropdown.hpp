#pragma once
// Dropdown: shows the chosen option (or `caption` while nothing is chosen, value -1) and opens
// a list of its options when tapped. The open list is modal: a screen-wide blocker under it
// takes every other press and closes the list. Choosing sends on_value_changed(index).
// A non-interactable dropdown neither opens nor changes by the pointer.

#include <string>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/ui/Event.hpp"
#include "engine/ui/Widget.hpp"

namespace engine::ui {

class Dropdown : public Widget {
public:
    explicit Dropdown(std::string caption = {});
    ~Dropdown() override;

    Event<int> on_value_changed;
    std::string caption;
    float font_size;
    int max_visible_items = 6;

    const std::vector<std::string>& options() const { return options_; }
    void add_option(std::string option) { options_.push_back(std::move(option)); }
    void add_options(const std::vector<std::string>& options);
    // Removes every option; nothing is chosen afterwards (value -1).
    void clear_options();

    int value() const { return value_; }
    // -1 (no choice) up to the last option; other values are refused.
    void set_value(int index);
    void set_value_without_notify(int index);
    // The option shown, or the caption while none is chosen.
    std::string shown_text() const;

    bool expanded() const { return list_.get() != nullptr; }
    void show();
    void hide();

    void on_disable() override;
    void render(render::Canvas& canvas) override;
    bool handles_press() const override { return true; }
    void click(const PointerEvent& e) override;

    std::string_view automation_kind() const override { return "dropdown"; }
    void describe(nlohmann::ordered_json& entry) const override;
    std::optional<std::string> auto_text() const override { return shown_text(); }
    bool auto_tap() override;
    bool auto_select(int index) override;

private:
    void choose(int index);
    std::vector<std::string> options_;
    int value_ = -1;
    core::Ref<core::Node> list_;
};

}  // namespace engine::ui
