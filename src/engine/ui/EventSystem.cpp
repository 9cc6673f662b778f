/*
 * Routes each frame's input events to widgets. A raycast finds the topmost widget under the
 * pointer, and find_up() then climbs from it to the nearest ancestor that takes the kind of event
 * in question, so press, drag, scroll and focus can each go to a different widget. press() records
 * the targets, move() may hand the gesture from the pressed widget to the drag target, and
 * release() finishes whichever is active. The targets are kept as references and fetched again
 * before use, since handlers may change the tree between events.
 */
#include "engine/ui/EventSystem.hpp"

#include <SDL.h>

#include <cmath>

#include "engine/ui/CanvasGroup.hpp"

namespace engine::ui {

using core::Node;

EventSystem& EventSystem::of(core::Engine& engine) {
    // Finds the shared instance by node name and creates it on first use.
    if (Node* n = engine.persistent_root().find("EventSystem"))
        if (auto* es = n->get<EventSystem>()) return *es;
    return engine.create_persistent("EventSystem").add<EventSystem>();
}

void EventSystem::awake() {
    // Runs after input is gathered; on_destroy() must remove the hook because the callback
    // captures this.
    hook_ = engine().add_frame_hook(core::FramePhase::AfterInput, [this] { process(); });
}

void EventSystem::on_destroy() {
    if (hook_) engine().remove_frame_hook(hook_);
    hook_ = 0;
}

void EventSystem::process() {
    // Copy: a handler may load a scene or queue input.
    const auto input = engine().frame_input();
    for (const auto& e : input) dispatch(e);
    // A pressed widget that vanished mid-press gets no more events.
    if (down_ && press_ && !press_->is_active_and_enabled()) press_ = nullptr;
}

// Depth-first search from the front: children before the node's own widgets, and later siblings
// before earlier ones. Each level composes its transform with the parent's, then maps the point
// back into local space for the clip and hit tests.
Widget* EventSystem::raycast_node(Node& node, Vec2 p, const Transform2D& parent_world, Rect parent_rect) const {
    if (!node.active_self() || node.destroying()) return nullptr;
    if (auto* g = node.get<CanvasGroup>(); g && g->enabled() && !g->blocks_raycasts) return nullptr;
    Transform2D world = parent_world;
    Rect own = parent_rect;
    if (auto* rt = RectTransform::of(node); rt && rt->enabled()) {
        Transform2D local;
        rt->compute(parent_rect, own, local);
        world = parent_world * local;
    }
    const Vec2 lp = world.inverse().apply(p);
    bool clip = false;
    for (const auto& c : node.controllers())
        if (auto* w = dynamic_cast<Widget*>(c.get()); w && w->enabled() && w->clips_children()) clip = true;
    // Clipping hides only the children from the pointer; the node's own widgets are still tested
    // below.
    if (!clip || own.contains(lp)) {
        const auto& kids = node.children();
        for (std::size_t i = kids.size(); i-- > 0;)
            if (Widget* w = raycast_node(*kids[i], p, world, own)) return w;
    }
    const auto& ctrls = node.controllers();
    for (std::size_t i = ctrls.size(); i-- > 0;) {
        auto* w = dynamic_cast<Widget*>(ctrls[i].get());
        if (w && w->enabled() && w->raycast_target && w->hit(lp)) return w;
    }
    return nullptr;
}

Widget* EventSystem::raycast(Vec2 p) const {
    const Rect screen{0, 0, static_cast<float>(render::kDesignWidth), static_cast<float>(render::kDesignHeight)};
    core::Engine& e = engine();
    // The persistent tree is tried first, so a hit there keeps the pointer from the scene.
    if (Widget* w = raycast_node(e.persistent_root(), p, {}, screen)) return w;
    if (Node* root = e.scene_root()) return raycast_node(*root, p, {}, screen);
    return nullptr;
}

namespace {

// The nearest widget at or above the hit that takes this kind of event, if it is interactable.
template <class Pred>
Widget* find_up(Widget* hit, Pred takes) {
    // The climb ends at the first widget that takes the event, even a non-interactable one, and
    // then yields null. A disabled button inside a pressable panel thus swallows the press instead
    // of passing it to the panel.
    if (!hit) return nullptr;
    for (Node* n = &hit->node(); n; n = n->parent())
        for (const auto& c : n->controllers())
            if (auto* w = dynamic_cast<Widget*>(c.get()); w && w->enabled() && takes(*w))
                return w->interactable() ? w : nullptr;
    return nullptr;
}

}  // namespace

// True when the topmost hit is on w's node or below it, so a label drawn over a button still
// counts as the button, while a covering popup does not.
bool EventSystem::raycast_reaches(const Widget* w, Vec2 p) const {
    Widget* hit = raycast(p);
    for (Node* n = hit ? &hit->node() : nullptr; n; n = n->parent())
        if (n == &w->node()) return true;
    return false;
}

PointerEvent EventSystem::make_event(Widget& w, Vec2 p) const {
    PointerEvent e;
    e.position = p;
    e.local = w.to_local(p);
    // Measured from last_, so callers must build the event before they move last_ to p.
    e.delta = p - last_;
    e.press_position = press_at_;
    return e;
}

void EventSystem::set_hover(Widget* w) {
    if (hover_.get() == w) return;
    if (Widget* old = hover_.get()) {
        old->hovered_ = false;
        old->pointer_exit();
    }
    hover_ = w;
    if (w) {
        w->hovered_ = true;
        w->pointer_enter();
    }
}

void EventSystem::press(Vec2 p, int button) {
    pointer_ = last_ = press_at_ = p;
    down_ = true;
    dragging_ = false;
    Widget* hit = raycast(p);
    Widget* focus = find_up(hit, [](Widget& w) { return w.focusable(); });
    // Focus moves before pointer_down() is sent. Pressing where nothing focusable is found clears
    // it.
    if (focus != focused_.get()) set_focus(focus);
    Widget* pw = find_up(hit, [](Widget& w) { return w.handles_press(); });
    press_ = pw;
    drag_ = find_up(hit, [](Widget& w) { return w.handles_drag(); });
    // A press may arrive with no move before it, so hover is brought up to date here too.
    set_hover(pw);
    if (pw) {
        pw->pressed_ = true;
        PointerEvent e = make_event(*pw, p);
        e.button = button;
        pw->pointer_down(e);
    }
}

void EventSystem::move(Vec2 p) {
    pointer_ = p;
    if (!down_) {
        set_hover(find_up(raycast(p), [](Widget& w) { return w.handles_press(); }));
        last_ = p;
        return;
    }
    Widget* dw = drag_.get();
    if (!dragging_ && dw) {
        const Vec2 d = p - press_at_;
        if (std::hypot(d.x, d.y) >= kDragThreshold) {
            dragging_ = true;
            // Once the pointer has travelled kDragThreshold, a separate drag target takes over:
            // the pressed widget is cancelled, and with press_ cleared it gets neither
            // pointer_up() nor click(). A widget that is both keeps its press during the drag.
            if (Widget* pw = press_.get(); pw && pw != dw) {
                pw->pressed_ = false;
                pw->pointer_cancel();
                press_ = nullptr;
                set_hover(nullptr);
            }
            dw->begin_drag(make_event(*dw, p));
        }
    }
    if (dragging_ && dw) dw->drag(make_event(*dw, p));
    last_ = p;
}

void EventSystem::release(Vec2 p, int button) {
    pointer_ = p;
    if (!down_) return;
    down_ = false;
    if (dragging_)
        if (Widget* dw = drag_.get()) dw->end_drag(make_event(*dw, p));
    if (Widget* pw = press_.get()) {
        pw->pressed_ = false;
        PointerEvent e = make_event(*pw, p);
        e.button = button;
        // A click needs the point within the widget's own shape and nothing unrelated in front of
        // it.
        const bool inside = pw->is_active_and_enabled() && pw->hit(e.local) && raycast_reaches(pw, p);
        pw->pointer_up(e, inside);
        if (inside && pw->interactable()) pw->click(e);
    }
    press_ = drag_ = nullptr;
    dragging_ = false;
    last_ = p;
    // Cast afresh, because the handlers above may have moved, hidden or replaced what lies under
    // the pointer.
    set_hover(find_up(raycast(p), [](Widget& w) { return w.handles_press(); }));
}

void EventSystem::set_focus(Widget* widget) {
    Widget* old = focused_.get();
    if (old == widget) return;
    // Stored before the callbacks, so focus_lost() and focus_gained() already see the new focus.
    focused_ = widget;
    if (old) old->focus_lost();
    if (widget) widget->focus_gained();
}

void EventSystem::focus_next(bool backwards) {
    std::vector<Widget*> all;
    engine().for_each_node([&](Node& n) {
        if (!n.active_in_hierarchy()) return;
        for (const auto& c : n.controllers())
            if (auto* w = dynamic_cast<Widget*>(c.get()); w && w->focusable() && w->interactable()) all.push_back(w);
    });
    if (all.empty()) return;
    int at = -1;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] == focused_.get()) at = static_cast<int>(i);
    const int n = static_cast<int>(all.size());
    // With no current focus, starts at the first widget, or the last when going backwards. Adding
    // n keeps the remainder from going negative: from 0 of 3 backwards, -1 % 3 is -1, and (-1 + 3)
    // % 3 gives 2.
    const int next = at < 0 ? (backwards ? n - 1 : 0) : ((at + (backwards ? -1 : 1)) % n + n) % n;
    set_focus(all[next]);
}

void EventSystem::dispatch(const render::InputEvent& e) {
    using render::InputKind;
    switch (e.kind) {
        case InputKind::PointerDown:
            press(e.position, e.button);
            break;
        case InputKind::PointerMove:
            move(e.position);
            break;
        case InputKind::PointerUp:
            release(e.position, e.button);
            break;
        case InputKind::Wheel:
            // Uses the position kept from the latest pointer event.
            if (Widget* w = find_up(raycast(pointer_), [](Widget& x) { return x.handles_scroll(); })) w->scroll(e.wheel);
            break;
        case InputKind::KeyDown:
            // Tab is consumed here and reaches neither the focused widget nor on_key_down.
            if (e.key == SDLK_TAB) {
                focus_next((e.modifiers & KMOD_SHIFT) != 0);
                break;
            }
            if (Widget* f = focused_.get()) f->key_down(e.key, e.modifiers);
            // Sent after the focused widget has had the key, and also when nothing has focus.
            on_key_down(e.key, e.modifiers);
            break;
        case InputKind::TextInput:
            if (Widget* f = focused_.get()) f->text_input(e.text);
            break;
        case InputKind::TextEditing:
            if (Widget* f = focused_.get()) f->text_editing(e.text);
            break;
        default:
            break;
    }
}

}  // namespace engine::ui
