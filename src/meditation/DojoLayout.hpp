#pragma once
// DojoLayout: the building blocks the meditation scene is laid out with, so every screen of
// the dojo looks alike: placed and stretched nodes, the night card, titles and body text,
// buttons wired to the scene's press feedback, and the option chips whose label (the second
// child) the choosers colour. Used only while a scene is built; main thread only.

#include <string>

#include "engine/core/Node.hpp"
#include "engine/render/Types.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"

class MeditationUIManager;

class DojoLayout {
public:
    using Node = engine::core::Node;
    using Vec2 = engine::render::Vec2;

    static Node& Place(Node& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size);
    static Node& Stretch(Node& parent, const std::string& name);
    // A translucent night card of `size` centred at `pos` from the parent's centre.
    static Node& Card(Node& parent, const std::string& name, Vec2 pos, Vec2 size);
    static engine::ui::Text& Title(Node& parent, const std::string& text, Vec2 pos, float width);
    static engine::ui::Text& Body(Node& parent, const std::string& text, Vec2 pos, Vec2 size,
                                  engine::render::HAlign align = engine::render::HAlign::Center);
    // A button named after its operation, with the scene's 0.2 press feedback.
    static engine::ui::Button& Action(Node& parent, const std::string& operation, const std::string& label,
                                      Vec2 anchor, Vec2 pos, Vec2 size, MeditationUIManager& ui,
                                      engine::ui::Button::Look look = engine::ui::Button::Look::Primary);
    // An on/off chip named `name`: child 0 its face (paper while off, warm while on, muted
    // while resting), child 1 its label. A chip whose chooser colours its label starts brown;
    // the others keep a dark ink that reads on both faces.
    static engine::ui::Toggle& Chip(Node& parent, const std::string& name, const std::string& label, Vec2 anchor,
                                    Vec2 pos, Vec2 size, float fontSize = 32, bool colouredLabel = true);
    // A round play control for a sample, named with its clip digit.
    static engine::ui::Toggle& SampleButton(Node& parent, const std::string& name, Vec2 pos);
};
