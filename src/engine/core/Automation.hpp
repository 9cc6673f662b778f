#pragma once
// What the automation driver and the scene dump may do with a controller. Widgets implement
// the operations that fit them; the rest keep the defaults, which refuse. The driver finds
// a node by name or path and uses the first controller on it that implements this.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::core {

class Automatable {
public:
    virtual ~Automatable() = default;

    // The widget kind in the dump ("button", "text", "input", "toggle", ...).
    virtual std::string_view automation_kind() const = 0;
    // Adds text/interactable/isOn/value/index/options to the node's dump entry.
    virtual void describe(nlohmann::ordered_json& entry) const {}
    // Whether the widget is drawn and can be seen (a fully transparent group is not).
    virtual bool visible() const { return true; }
    virtual bool interactable() const { return true; }

    virtual bool auto_press() { return false; }
    virtual bool auto_release() { return false; }
    virtual bool auto_tap() { return auto_press() && auto_release(); }
    // Sets the text as typing would: change events, then the end-of-edit event.
    virtual bool auto_type(std::string_view text) { return false; }
    virtual bool auto_toggle(bool on) { return false; }
    virtual bool auto_select(int index) { return false; }
    virtual bool auto_slide(float value) { return false; }
    virtual std::optional<std::string> auto_text() const { return std::nullopt; }
};

}  // namespace engine::core
