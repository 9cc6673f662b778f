/*
 * Works out where a control lies, whether it takes input and how opaque it is by asking the node
 * tree at each call, so nothing here needs refreshing when a parent changes. Focus is kept by the
 * EventSystem, which is looked up by node name under the persistent root.
 */
#include "engine/ui/Widget.hpp"

#include "engine/core/Engine.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventSystem.hpp"

namespace engine::ui {

Rect Widget::rect() const {
    if (auto* rt = rect_transform()) return rt->rect();
    // A node without its own layout borrows its parent's rectangle; world_transform() falls back
    // in the same order, so the two agree.
    if (auto* p = parent_rect_transform(node())) return p->rect();
    return {0, 0, static_cast<float>(render::kDesignWidth), static_cast<float>(render::kDesignHeight)};
}

Transform2D Widget::world_transform() const {
    if (auto* rt = rect_transform()) return rt->world_transform();
    if (auto* p = parent_rect_transform(node())) return p->world_transform();
    return {};
}

Vec2 Widget::to_local(Vec2 p) const { return world_transform().inverse().apply(p); }

bool Widget::interactable() const {
    if (!interactable_ || !is_active_and_enabled()) return false;
    for (const core::Node* n = &node(); n; n = n->parent()) {
        if (auto* g = n->get<CanvasGroup>(); g && g->enabled()) {
            if (!g->interactable) return false;
            // The group that ignores its parents has itself been checked by now; only those above
            // it are skipped.
            if (g->ignore_parent_groups) break;
        }
    }
    return true;
}

float Widget::group_alpha() const {
    float a = 1;
    for (const core::Node* n = &node(); n; n = n->parent()) {
        if (auto* g = n->get<CanvasGroup>(); g && g->enabled()) {
            // Nested groups multiply: 0.5 inside 0.5 gives 0.25.
            a *= g->alpha;
            if (g->ignore_parent_groups) break;
        }
    }
    return a;
}

bool Widget::visible() const { return is_active_and_enabled() && group_alpha() > 0.001f; }

void Widget::describe(nlohmann::ordered_json& entry) const {}

bool Widget::focused() const {
    EventSystem* es = events();
    return es && es->focused() == this;
}

void Widget::awake() { EventSystem::of(engine()); }

void Widget::on_disable() {
    hovered_ = pressed_ = false;
    // A disabled widget must not keep the focus.
    if (EventSystem* es = events(); es && es->focused() == this) es->set_focus(nullptr);
}

EventSystem* Widget::events() const {
    core::Engine* e = node().engine();
    if (!e) return nullptr;
    core::Node* n = e->persistent_root().find("EventSystem");
    return n ? n->get<EventSystem>() : nullptr;
}

double Widget::now() const {
    core::Engine* e = node().engine();
    return e ? e->clock().unscaled_time() : 0.0;
}

}  // namespace engine::ui
