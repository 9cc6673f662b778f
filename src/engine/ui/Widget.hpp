#pragma once
// Widget: the base of every UI control. It is a Controller on a node with a RectTransform and
// an Automatable, so the automation driver can work it and the dump can show it. The event
// system (EventSystem.hpp) sends it pointer, scroll, focus and key events; a widget says which
// kinds it takes. Main thread only.

#include <string>
#include <string_view>

#include "engine/core/Automation.hpp"
#include "engine/core/Controller.hpp"
#include "engine/core/Node.hpp"
#include "engine/render/Display.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine::ui {

class EventSystem;

struct PointerEvent {
    Vec2 position;        // design units
    Vec2 local;           // in the receiving widget's own space
    Vec2 delta;           // since the last event, design units
    Vec2 press_position;  // where the pointer went down, design units
    int button = 1;
};

class Widget : public core::Controller, public core::Automatable {
public:
    // Off: the widget ignores input and draws itself dimmed. CanvasGroups above can also
    // turn it off (see interactable()).
    bool interactable_self() const { return interactable_; }
    virtual void set_interactable(bool on) { interactable_ = on; }
    // Whether the pointer can hit this widget at all; a hit on a widget that takes no events
    // still stops the pointer from reaching what lies behind it.
    bool raycast_target = true;

    RectTransform* rect_transform() const { return RectTransform::of(node()); }
    // The node's rectangle in its own space (the whole screen for a node without layout).
    Rect rect() const;
    Transform2D world_transform() const;
    Vec2 to_local(Vec2 design_point) const;

    // Automatable: on only when the node is active, no group above forbids it and the widget
    // itself is interactable; visible unless the node is inactive or a group fades it out.
    bool interactable() const override;
    bool visible() const override;
    void describe(nlohmann::ordered_json& entry) const override;
    // The opacity the CanvasGroups above multiply down to this node.
    float group_alpha() const;

    // What the event system may send.
    virtual bool handles_press() const { return false; }
    virtual bool handles_drag() const { return false; }
    virtual bool handles_scroll() const { return false; }
    virtual bool focusable() const { return false; }
    // Whether children outside this widget's rectangle are cut off (and cannot be hit).
    virtual bool clips_children() const { return false; }
    virtual bool hit(Vec2 local) const { return rect().contains(local); }

    virtual void pointer_enter() {}
    virtual void pointer_exit() {}
    virtual void pointer_down(const PointerEvent& e) {}
    virtual void pointer_up(const PointerEvent& e, bool inside) {}
    virtual void click(const PointerEvent& e) {}
    // The press turned into a drag of something else (a scroll view) or the widget went away.
    virtual void pointer_cancel() {}
    virtual void begin_drag(const PointerEvent& e) {}
    virtual void drag(const PointerEvent& e) {}
    virtual void end_drag(const PointerEvent& e) {}
    virtual void scroll(Vec2 wheel) {}
    virtual void focus_gained() {}
    virtual void focus_lost() {}
    virtual void key_down(int key, int modifiers) {}
    virtual void text_input(std::string_view text) {}
    virtual void text_editing(std::string_view composition) {}

    bool hovered() const { return hovered_; }
    bool pressed() const { return pressed_; }
    bool focused() const;

    void awake() override;
    void on_disable() override;

protected:
    EventSystem* events() const;
    double now() const;  // unscaled time, for looks that move while the game is paused

private:
    friend class EventSystem;
    bool interactable_ = true;
    bool hovered_ = false;
    bool pressed_ = false;
};

}  // namespace engine::ui
