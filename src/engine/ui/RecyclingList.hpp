#pragma once
// RecyclingList: a scroll view over `count` items of a fixed extent that makes item views only
// for the part that can be seen. When a view scrolls out it is kept and handed to the next
// item that scrolls in. `create` builds a new view's children (once per view); `update` binds
// a view to an item (every time a view shows another item, and on refresh()). Views are child
// nodes of the content, named "Item", sized to the item across the list.

#include <functional>
#include <map>
#include <vector>

#include "engine/ui/ScrollView.hpp"

namespace engine::ui {

class RecyclingList : public ScrollView {
public:
    using Build = std::function<void(core::Node& view, int index)>;

    explicit RecyclingList(bool vertical = true);

    Build create;
    Build update;
    float item_extent = 120;
    float spacing = 16;
    float padding = 16;

    int count() const { return count_; }
    void set_count(int count);
    // Rebinds every visible view (the data behind them changed).
    void refresh();
    // Scrolls so that the item is at the start of the view (as far as the list allows).
    void scroll_to_index(int index);
    // Made so far; tests use it to see that off-screen items cost nothing.
    int created_views() const { return created_; }
    // The view showing an item, when it is visible.
    core::Node* view_for(int index) const;
    std::vector<int> visible_indices() const;

    std::string_view automation_kind() const override { return "list"; }
    void describe(nlohmann::ordered_json& entry) const override;

protected:
    void scrolled() override;

private:
    void layout();
    float pitch() const { return item_extent + spacing; }

    int count_ = 0;
    int created_ = 0;
    std::map<int, core::Node*> shown_;
    std::vector<core::Node*> pool_;
    bool in_layout_ = false;
};

}  // namespace engine::ui
