/*
 * Implements a select field whose open list is a separate node tree built on demand. show() hangs
 * a full-screen blocker, a box and a scrolling column of rows under the topmost ancestor, and
 * hide() destroys them; list_ is the sole record of whether the list is open. A pressed row calls
 * choose(), which closes the list and then sets the value, so listeners run with the list already
 * closed. Rows refer to options by index, so the options must not shrink while a list is open.
 */
#include "engine/ui/Dropdown.hpp"

#include <algorithm>

#include "engine/render/Canvas.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/ScrollView.hpp"
#include "engine/ui/Shapes.hpp"
#include "engine/ui/Theme.hpp"

namespace engine::ui {

namespace {

// Covers the screen under an open list: dims it a touch and closes the list when pressed.
class ListBlocker : public Widget {
public:
    explicit ListBlocker(Dropdown* owner) : owner_(owner) {}
    bool handles_press() const override { return true; }
    void click(const PointerEvent&) override {
        if (auto* d = owner_.get()) d->hide();
    }
    void render(render::Canvas& canvas) override { canvas.fill_rect(rect(), with_alpha(theme().dim, 0.35f)); }
    std::string_view automation_kind() const override { return "blocker"; }

private:
    // Looked up again at each use, because the list hangs under the root and not under its
    // dropdown.
    core::Ref<Dropdown> owner_;
};

// One row of the open list. It reads the option text and the chosen state from the owner whenever
// it draws, so a value changed from code shows at once.
class ListItem : public Widget {
public:
    ListItem(Dropdown* owner, int index, std::function<void(int)> choose)
        : owner_(owner), index_(index), choose_(std::move(choose)) {}
    bool handles_press() const override { return true; }
    void click(const PointerEvent&) override { choose_(index_); }
    void render(render::Canvas& canvas) override {
        Dropdown* d = owner_.get();
        if (!d) return;
        const Theme& t = theme();
        const Rect r = rect();
        const bool chosen = d->value() == index_;
        // One fill serves three states, the strongest first: pressed, then chosen, then merely
        // hovered.
        if (pressed() || hovered() || chosen)
            canvas.fill_rounded_rect(shapes::inset(r, 4), t.radius_small,
                                     with_alpha(t.accent, pressed() ? 0.45f : chosen ? 0.28f : 0.16f));
        auto st = text_style(d->font_size, chosen ? t.accent_soft : t.text,
                             chosen ? render::FontWeight::Bold : render::FontWeight::Medium);
        st.wrap = false;
        canvas.draw_text(render::TextLayout::elide(d->options()[static_cast<std::size_t>(index_)], st, r.w - 70), st,
                         {r.x + 26, r.y, r.w - 70, r.h});
        if (chosen) canvas.fill_circle({r.x + r.w - 34, r.y + r.h / 2}, 7, t.accent);
    }
    std::string_view automation_kind() const override { return "option"; }
    std::optional<std::string> auto_text() const override {
        Dropdown* d = owner_.get();
        return d ? std::optional<std::string>(d->options()[static_cast<std::size_t>(index_)]) : std::nullopt;
    }
    bool auto_tap() override {
        choose_(index_);
        return true;
    }

private:
    core::Ref<Dropdown> owner_;
    int index_;
    std::function<void(int)> choose_;
};

}  // namespace

Dropdown::Dropdown(std::string c) : caption(std::move(c)), font_size(theme().font_body) {}

Dropdown::~Dropdown() = default;

void Dropdown::add_options(const std::vector<std::string>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
}

void Dropdown::clear_options() {
    // Closes the list first, since its rows would go on indexing into the emptied vector.
    hide();
    options_.clear();
    value_ = -1;
}

void Dropdown::set_value_without_notify(int index) {
    if (index < -1 || index >= static_cast<int>(options_.size())) return;
    value_ = index;
}

void Dropdown::set_value(int index) {
    // Setting the current value again returns here, so on_value_changed reports real changes only
    // and a listener may set the same value without looping.
    if (index < -1 || index >= static_cast<int>(options_.size()) || index == value_) return;
    value_ = index;
    on_value_changed(value_);
}

std::string Dropdown::shown_text() const {
    if (value_ < 0 || value_ >= static_cast<int>(options_.size())) return caption;
    return options_[static_cast<std::size_t>(value_)];
}

void Dropdown::choose(int index) {
    hide();
    set_value(index);
}

void Dropdown::show() {
    // A list that is already open stays as it is, and an empty or non-interactable dropdown opens
    // nothing.
    if (list_ || options_.empty() || !interactable()) return;
    core::Node* root = &node();
    while (root->parent()) root = root->parent();
    const Theme& t = theme();
    const Rect me = rect_transform() ? rect_transform()->world_rect() : rect();
    const float item_h = std::max(64.0f, me.h * 0.92f);
    const int shown = std::min(static_cast<int>(options_.size()), std::max(1, max_visible_items));
    const float list_h = shown * item_h + 16;
    float y = me.y + me.h + 10;
    // Opens upwards when the list would pass the bottom margin. A field at y 700 and 80 high with
    // ten options has rows of 73.6 and a list of 6 * 73.6 + 16 = 457.6; starting at 790 it would
    // end at 1247.6, past 1064, so it starts at 700 - 10 - 457.6 = 232.4. The outer max keeps the
    // top at 16 or lower on the screen.
    if (y + list_h > render::kDesignHeight - 16) y = std::max(16.0f, me.y - 10 - list_h);

    core::Node& list = add_ui_node(*root, node().name() + " List");
    list_ = &list;
    RectTransform::of(list)->stretch();
    list.add<ListBlocker>(this);
    core::Node& box = add_ui_node(list, "Box");
    RectTransform::of(box)->place({0, 0}, {me.x, y}, {me.w, list_h}, {0, 0});
    // Opaque, so the form under an open list does not show through it.
    box.add<Panel>(render::Color{t.panel_top.r, t.panel_top.g, t.panel_top.b, 255},
                   render::Color{t.panel_bottom.r, t.panel_bottom.g, t.panel_bottom.b, 255}, t.radius);
    core::Node& viewport = add_ui_node(box, "Viewport");
    RectTransform::of(viewport)->stretch(0, 8, 0, 8);
    auto& scroll = viewport.add<ScrollView>();
    // Sized for all options, not just the visible ones; this height must match the i * item_h row
    // positions below.
    scroll.set_content_size({me.w, options_.size() * item_h});
    for (int i = 0; i < static_cast<int>(options_.size()); ++i) {
        core::Node& item = add_ui_node(scroll.content(), options_[static_cast<std::size_t>(i)]);
        auto* rt = RectTransform::of(item);
        rt->anchor_min = {0, 0};
        rt->anchor_max = {1, 0};
        rt->pivot = {0, 0};
        rt->size = {-16, item_h};
        rt->set_position({8, i * item_h});
        item.add<ListItem>(this, i, [this](int index) { choose(index); });
    }
    // The first rows are in view without scrolling. A later choice is brought near the middle:
    // value 8 with 6 shown scrolls by 5 rows, which leaves three rows above it.
    if (value_ >= shown) scroll.set_offset({0, (value_ - shown / 2) * item_h});
}

void Dropdown::hide() {
    if (core::Node* list = list_.get()) list->destroy();
    // Clears the reference at once, so expanded() is false as soon as hide() returns.
    list_ = nullptr;
}

void Dropdown::on_disable() {
    Widget::on_disable();
    // The list is not a descendant of this node, so it has to be closed explicitly when the
    // dropdown is disabled.
    hide();
}

void Dropdown::click(const PointerEvent&) {
    if (expanded()) hide();
    else show();
}

void Dropdown::render(render::Canvas& canvas) {
    const Theme& t = theme();
    const Rect r = rect();
    const bool on = interactable();
    const float rad = std::min(t.radius, r.h / 2);
    if (expanded()) shapes::glow_outline(canvas, r, rad, 14, with_alpha(t.glow, 0.28f));
    canvas.fill_rounded_rect(r, rad, on ? t.field : with_alpha(t.field, 0.55f));
    canvas.stroke_rounded_rect(shapes::inset(r, 1), rad, 2, expanded() ? t.accent : t.field_edge);
    auto st = text_style(font_size, value_ < 0 ? t.placeholder : (on ? t.text : t.text_muted),
                         render::FontWeight::Medium);
    st.wrap = false;
    // A choice too long for the field ends in an ellipsis before the chevron.
    canvas.draw_text(render::TextLayout::elide(shown_text(), st, r.w - 90), st, {r.x + 26, r.y, r.w - 90, r.h});
    // A soft chevron that flips while the list is open.
    const float cx = r.x + r.w - 42, cy = r.y + r.h / 2, s = 9;
    const float dir = expanded() ? -1.0f : 1.0f;
    // y grows downwards, so dir 1 puts the middle point 4.5 below the centre and the ends 4.5
    // above, pointing down; dir -1 mirrors that.
    const render::Vec2 pts[] = {{cx - s, cy - s * 0.5f * dir}, {cx, cy + s * 0.5f * dir}, {cx + s, cy - s * 0.5f * dir}};
    canvas.stroke_polyline(pts, 4, on ? t.accent_soft : t.disabled);
}

void Dropdown::describe(nlohmann::ordered_json& entry) const {
    entry["value"] = value_;
    entry["index"] = value_;
    entry["options"] = options_;
    entry["expanded"] = expanded();
}

bool Dropdown::auto_tap() {
    // Checked here because click() itself would still close an open list on a non-interactable
    // dropdown.
    if (!interactable()) return false;
    click({});
    return true;
}

// Works whether or not the list is open, and accepts -1 to clear the choice. Selecting the current
// value returns true but sends no event.
bool Dropdown::auto_select(int index) {
    if (!interactable() || index < -1 || index >= static_cast<int>(options_.size())) return false;
    choose(index);
    return true;
}

}  // namespace engine::ui
