/*
 * Maps the scroll offset to a range of item indices and keeps one active view for each index in
 * it. Views move between shown_, keyed by index, and pool_, which holds inactive ones for reuse.
 * Scrolling reaches layout() through scrolled(), while set_count() and refresh() empty shown_
 * first so that the views are bound anew.
 */
#include "engine/ui/RecyclingList.hpp"

#include <algorithm>
#include <cmath>

namespace engine::ui {

RecyclingList::RecyclingList(bool vertical) : ScrollView(vertical, !vertical) {}

void RecyclingList::set_count(int count) {
    count_ = std::max(0, count);
    // The last item has no spacing after it: 10 items at the default sizes take 10 * 136 - 16 + 32
    // = 1376.
    const float along = count_ > 0 ? count_ * pitch() - spacing + 2 * padding : 0;
    const Vec2 v = view_size();
    set_content_size(vertical ? Vec2{v.x, along} : Vec2{along, v.y});
    refresh();
}

void RecyclingList::refresh() {
    for (auto& [index, view] : shown_) pool_.push_back(view);
    for (core::Node* v : pool_) v->set_active(false);
    shown_.clear();
    layout();
}

void RecyclingList::scroll_to_index(int index) {
    index = std::clamp(index, 0, std::max(0, count_ - 1));
    // Leaves the padding visible before the item: index 5 scrolls to 680 while the item lies at
    // 696.
    const float at = index * pitch();
    set_offset(vertical ? Vec2{0, at} : Vec2{at, 0});
}

core::Node* RecyclingList::view_for(int index) const {
    auto it = shown_.find(index);
    return it == shown_.end() ? nullptr : it->second;
}

std::vector<int> RecyclingList::visible_indices() const {
    std::vector<int> out;
    for (const auto& [i, v] : shown_) out.push_back(i);
    return out;
}

void RecyclingList::scrolled() { layout(); }

void RecyclingList::layout() {
    // A create or update callback may scroll the list and come back here; the flag stops it from
    // changing shown_ during the loops.
    if (in_layout_ || !is_active_and_enabled()) return;
    in_layout_ = true;
    const Vec2 v = view_size();
    const float o = vertical ? offset().y : offset().x;
    const float extent = vertical ? v.y : v.x;
    int first = 0, last = -1;
    if (count_ > 0 && pitch() > 0) {
        // With pitch 136, padding 16, offset 300 and extent 600 this gives items 2 to 6. An item
        // still counts while only the spacing after it is in view.
        first = std::max(0, static_cast<int>(std::floor((o - padding) / pitch())));
        last = std::min(count_ - 1, static_cast<int>(std::floor((o + extent - padding) / pitch())));
    }
    // Views that left the range go to the pool first, so the loop below can reuse them before
    // making new ones.
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (it->first < first || it->first > last) {
            it->second->set_active(false);
            pool_.push_back(it->second);
            it = shown_.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = first; i <= last; ++i) {
        // Views that stay are neither moved nor rebound; new sizes or data need set_count() or
        // refresh().
        if (shown_.count(i)) continue;
        core::Node* view = nullptr;
        bool fresh = false;
        if (!pool_.empty()) {
            view = pool_.back();
            pool_.pop_back();
        } else {
            view = &add_ui_node(content(), "Item");
            fresh = true;
            ++created_;
        }
        auto* rt = RectTransform::of(*view);
        if (vertical) {
            rt->anchor_min = {0, 0};
            rt->anchor_max = {1, 0};
            rt->pivot = {0, 0};
            rt->size = {0, item_extent};
            rt->set_position({0, padding + i * pitch()});
        } else {
            rt->anchor_min = {0, 0};
            rt->anchor_max = {0, 1};
            rt->pivot = {0, 0};
            rt->size = {item_extent, 0};
            rt->set_position({padding + i * pitch(), 0});
        }
        view->set_active(true);
        // Registered before the callbacks, so view_for(i) already finds it there.
        shown_[i] = view;
        if (fresh && create) create(*view, i);
        if (update) update(*view, i);
    }
    in_layout_ = false;
}

void RecyclingList::describe(nlohmann::ordered_json& entry) const {
    ScrollView::describe(entry);
    entry["count"] = count_;
}

}  // namespace engine::ui
