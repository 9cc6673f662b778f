/*
 * Builds UI nodes from code, each with its drawing and theme colours attached. Place and Stretch
 * make the bare node and the other helpers add a widget to it, handing back that widget or its
 * node for the caller to wire up. Chips and sample buttons draw themselves from lambdas that ask
 * their Toggle for its state at each draw, so nothing has to repaint them when a choice changes.
 */
#include "meditation/DojoLayout.hpp"

#include "engine/ui/Image.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Theme.hpp"
#include "map/SharedWidgets.hpp"
#include "meditation/DojoArt.hpp"
#include "meditation/MeditationUIManager.hpp"
#include "meditation/SetupOption.hpp"

using engine::core::Node;
using engine::render::Canvas;
using engine::render::Color;
using engine::render::FontWeight;
using engine::render::HAlign;
using engine::render::Paint;
using engine::render::Rect;
using namespace engine::ui;

// The anchor is a fraction of the parent and `pos` an offset from it, so {0.5, 0.5} with pos {0,
// 0} is the parent's centre.
Node& DojoLayout::Place(Node& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    Node& n = add_ui_node(parent, name);
    RectTransform::of(n)->place(anchor, pos, size);
    return n;
}

Node& DojoLayout::Stretch(Node& parent, const std::string& name) {
    Node& n = add_ui_node(parent, name);
    RectTransform::of(n)->stretch();
    return n;
}

Node& DojoLayout::Card(Node& parent, const std::string& name, Vec2 pos, Vec2 size) {
    Node& card = Place(parent, name, {0.5f, 0.5f}, pos, size);
    auto& panel = card.add<Panel>();
    // The theme is read while drawing, not while building. The glow sits on the middle of the top
    // edge with a radius of 0.4 of the width: a card 1000 wide glows 400 around that point.
    panel.draw = [](Canvas& c, Rect r) {
        c.draw_glow({r.x + r.w / 2, r.y}, r.w * 0.4f, with_alpha(theme().glow, 0.14f), engine::render::Blend::Additive);
    };
    return card;
}

Text& DojoLayout::Title(Node& parent, const std::string& text, Vec2 pos, float width) {
    const Theme& t = theme();
    Node& n = Place(parent, "Title", {0.5f, 0}, pos, {width, 80});
    return n.add<Text>(text, text_style(t.font_title, t.text, FontWeight::Bold, HAlign::Center));
}

Text& DojoLayout::Body(Node& parent, const std::string& text, Vec2 pos, Vec2 size, HAlign align) {
    const Theme& t = theme();
    // The body hangs from its top edge, so its text starts at `pos` however long it runs.
    Node& n = add_ui_node(parent, "Message");
    // The last argument is the pivot: its y of 0 puts the top edge at `pos`, where Place would
    // leave the default pivot.
    RectTransform::of(n)->place({0.5f, 0}, pos, size, {0.5f, 0});
    auto& body = n.add<Text>(text, text_style(t.font_body, t.text_muted, FontWeight::Regular, align,
                                              engine::render::VAlign::Top));
    body.style.line_spacing = 1.15f;
    return body;
}

Button& DojoLayout::Action(Node& parent, const std::string& operation, const std::string& label, Vec2 anchor,
                           Vec2 pos, Vec2 size, MeditationUIManager& ui, Button::Look look) {
    Node& n = Place(parent, operation, anchor, pos, size);
    auto& button = n.add<Button>(label, look);
    // Both callbacks keep `ui` by reference, so the manager must live as long as the button can be
    // pressed.
    SharedWidgets::BindPressFeedback(button, [&ui](Node* b) { ui.OnButtonClickedDownState(b); },
                                     [&ui](Node* b) { ui.OnButtonClickedUpState(b); });
    return button;
}

Toggle& DojoLayout::Chip(Node& parent, const std::string& name, const std::string& label, Vec2 anchor, Vec2 pos,
                         Vec2 size, float fontSize, bool colouredLabel) {
    Node& n = Place(parent, name, anchor, pos, size);
    // The toggle gets no label and no look of its own, because the two child nodes below draw
    // both.
    auto& toggle = n.add<Toggle>("", Toggle::Look::None, false);
    Toggle* self = &toggle;
    // The face must be added before the label: callers find the label as the second child, and the
    // text has to lie over the face.
    Node& face = Stretch(n, "Background");
    auto& image = face.add<Image>();
    image.raycast_target = false;
    image.draw = [self](Canvas& c, Rect r) {
        const bool on = self->is_on();
        // Being on wins over being disabled, so a chosen chip that can't be pressed still shows
        // the warm face.
        const bool resting = !self->interactable() && !on;
        // Half the height as radius gives fully round ends: a chip 64 high has corners of 32.
        const float radius = r.h / 2;
        if (on) c.draw_glow({r.x + r.w / 2, r.y + r.h / 2}, r.w * 0.62f, with_alpha(theme().glow, 0.28f),
                            engine::render::Blend::Additive);
        c.fill_rounded_rect({r.x, r.y + 4, r.w, r.h}, radius, Paint(with_alpha(theme().shadow, 0.7f)));
        const Paint fill = on        ? Paint::vertical(Color{246, 170, 96, 255}, Color{214, 108, 72, 255})
                           : resting ? Paint::vertical(Color{118, 108, 140, 255}, Color{96, 86, 120, 255})
                                     : Paint::vertical(Color{255, 243, 224, 255}, Color{240, 222, 196, 255});
        c.fill_rounded_rect(r, radius, fill);
        c.stroke_rounded_rect({r.x + 1, r.y + 1, r.w - 2, r.h - 2}, radius, 2,
                              on ? Color{255, 226, 180, 200} : Color{255, 255, 255, 90});
    };
    Node& text = Stretch(n, "Label");
    auto& caption = text.add<Text>(label, text_style(fontSize, colouredLabel ? SetupOption::kBrown : theme().text_on_accent, FontWeight::Bold, HAlign::Center));
    // A long label runs on in one line instead of breaking inside the chip.
    caption.style.wrap = false;
    return toggle;
}

Toggle& DojoLayout::SampleButton(Node& parent, const std::string& name, Vec2 pos) {
    Node& n = Place(parent, name, {0, 0}, pos, {76, 76});
    auto& toggle = n.add<Toggle>("", Toggle::Look::None, false);
    Toggle* self = &toggle;
    auto& face = n.add<Image>();
    face.raycast_target = false;
    const Sprite play = DojoArt::Play();
    // The sprite is made once and copied into the lambda, while `self` is a bare pointer: the
    // toggle must stay on this node as long as the face is drawn.
    face.draw = [self, play](Canvas& c, Rect r) {
        const Theme& t = theme();
        const engine::render::Vec2 m{r.x + r.w / 2, r.y + r.h / 2};
        if (self->is_on()) c.draw_glow(m, r.w * 0.9f, with_alpha(t.glow, 0.4f), engine::render::Blend::Additive);
        c.fill_circle(m, r.w / 2, self->is_on() ? Paint::vertical(t.accent, t.accent_deep)
                                                : Paint::vertical(t.secondary_top, t.secondary_bottom));
        if (self->is_on()) {
            // A playing sample shows two bars: press again to stop it.
            c.fill_rounded_rect({m.x - 14, m.y - 16, 10, 32}, 3, Paint(Color{255, 246, 230, 255}));
            // The bars run from -14 to -4 and from 4 to 14 around the middle, which leaves an even
            // gap of 8.
            c.fill_rounded_rect({m.x + 4, m.y - 16, 10, 32}, 3, Paint(Color{255, 246, 230, 255}));
        } else {
            play.draw(c, {r.x + 6, r.y + 6, r.w - 12, r.h - 12}, 0);
        }
    };
    return toggle;
}
