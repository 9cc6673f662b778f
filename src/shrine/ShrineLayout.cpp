/*
 * Builds UI boxes in layers: the placing helpers create a node and set its rectangle, the label,
 * card and button helpers add a component to such a node, and the tutorial is assembled from all
 * of these. Each helper returns a reference to what it made, so callers can adjust it afterwards,
 * as the tutorial does with its message text.
 */
#include "shrine/ShrineLayout.hpp"

#include "art/wisp/WispPainter.hpp"
#include "engine/render/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Panel.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Theme.hpp"
#include "map/SharedWidgets.hpp"

using namespace engine::ui;
using engine::render::Canvas;
using engine::render::FontWeight;
using engine::render::HAlign;

namespace ShrineLayout {

// The anchor is passed twice, as the point on the parent and as the matching point on the box
// itself. With anchor {1, 0}, position {-60, 34} and size {380, 92}, the box's right edge lies 60
// units inside the parent's right edge and its top 34 units down.
Node& Place(Node& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    Node& n = add_ui_node(parent, name);
    RectTransform::of(n)->place(anchor, pos, size, anchor);
    return n;
}

Node& Stretch(Node& parent, const std::string& name) {
    Node& n = add_ui_node(parent, name);
    RectTransform::of(n)->stretch();
    return n;
}

Text& Label(Node& parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos, Vec2 size,
            float fontSize, Color color, FontWeight weight, HAlign align) {
    Node& n = Place(parent, name, anchor, pos, size);
    auto& label = n.add<Text>(text, text_style(fontSize, color, weight, align, engine::render::VAlign::Middle));
    // Text often sits on top of a button, so it must not catch the pointer itself.
    label.raycast_target = false;
    label.style.line_spacing = 1.15f;
    return label;
}

Node& Card(Node& parent, const std::string& name, Vec2 pos, Vec2 size) {
    Node& card = Place(parent, name, {0.5f, 0.5f}, pos, size);
    auto& surface = card.add<Panel>();
    surface.top.a = surface.bottom.a = 245;
    return card;
}

Button& AddButton(Node& parent, const std::string& operation, const std::string& label, Vec2 anchor, Vec2 pos,
                  Vec2 size, std::function<void()> onClick, std::function<void(Node*)> down,
                  std::function<void(Node*)> up, Button::Look look) {
    Node& n = Place(parent, operation, anchor, pos, size);
    auto& button = n.add<Button>(label, look);
    // An empty callback is never added, because calling an empty std::function throws. Buttons
    // that act on press and release, such as the walking arrows, pass nullptr here.
    if (onClick) button.on_click.add(std::move(onClick));
    SharedWidgets::BindPressFeedback(button, std::move(down), std::move(up));
    return button;
}

Node& Tutorial(Node& parent, const std::string& title, const std::string& message, std::function<void()> close,
               std::function<void(Node*)> down, std::function<void(Node*)> up) {
    const Theme& t = theme();
    Node& tutorial = Stretch(parent, "m_tutorialScreen");
    tutorial.add<Image>(engine::render::Paint::vertical(with_alpha(t.dim, 0.7f), with_alpha(t.dim, 0.95f))).shape =
        Shape::Rectangle;
    Node& card = Place(tutorial, "Card", {0.5f, 0.5f}, {0, 0}, {1280, 660});
    auto& surface = card.add<Panel>();
    surface.top.a = surface.bottom.a = 255;
    // The drawing captures nothing and reads the theme on each draw. Positions come from the
    // card's rectangle: at 660 units high, Wisp's feet are 528 below the top and the glow's centre
    // 396, both 230 in from the left, clear of the text that starts at 470.
    surface.draw = [](Canvas& c, engine::render::Rect r) {
        c.draw_glow({r.x + 230, r.y + r.h * 0.6f}, 240, with_alpha(theme().glow, 0.16f), engine::render::Blend::Additive);
        art::WispLook look;
        look.feet = {r.x + 230, r.y + r.h * 0.8f};
        look.scale = 1.1f;
        art::WispPainter::draw(c, look, art::WispPose{});
    };
    Label(card, "Title", title, {0, 0}, {470, 70}, {760, 70}, t.font_title, t.text, FontWeight::Bold, HAlign::Left);
    auto& body = Label(card, "Message", message, {0, 0}, {470, 160}, {760, 300}, t.font_body, t.text_muted,
                       FontWeight::Regular, HAlign::Left);
    // Label centres text vertically, which would leave a short message floating in its 300-unit
    // box; top alignment keeps it under the title. The box ends at 460 and the button starts at
    // 508 (660 - 56 - 96), so a longer message has 48 units to spare.
    body.style.valign = engine::render::VAlign::Top;
    body.style.line_spacing = 1.2f;
    AddButton(card, "CloseTutorial", "I'm ready", {0, 1}, {470, -56}, {340, 96}, std::move(close), std::move(down),
              std::move(up));
    tutorial.set_active(false);
    return tutorial;
}

}  // namespace ShrineLayout
