#pragma once
// ShrineLayout: the small layout helpers the Shrine's three scenes share (boxes placed by an
// anchor, stretched boxes, labels, cards, buttons bound to a screen's press feedback, the
// tutorial card with Wisp beside it). Used while a scene is being built; main thread only.

#include <functional>
#include <string>

#include "engine/core/Node.hpp"
#include "engine/render/TextLayout.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"

namespace ShrineLayout {

using engine::core::Node;
using engine::render::Color;
using engine::render::Vec2;

Node& Place(Node& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size);
Node& Stretch(Node& parent, const std::string& name);
engine::ui::Text& Label(Node& parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos,
                        Vec2 size, float fontSize, Color color,
                        engine::render::FontWeight weight = engine::render::FontWeight::Regular,
                        engine::render::HAlign align = engine::render::HAlign::Center);
Node& Card(Node& parent, const std::string& name, Vec2 pos, Vec2 size);
// A button named after its operation, with the screen's press feedback.
engine::ui::Button& AddButton(Node& parent, const std::string& operation, const std::string& label, Vec2 anchor,
                              Vec2 pos, Vec2 size, std::function<void()> onClick,
                              std::function<void(Node*)> down, std::function<void(Node*)> up,
                              engine::ui::Button::Look look = engine::ui::Button::Look::Primary);
// The first-visit card over a veil: a title, a message, Wisp at its left and a button
// ("CloseTutorial") that calls `close`. Starts hidden.
Node& Tutorial(Node& parent, const std::string& title, const std::string& message, std::function<void()> close,
               std::function<void(Node*)> down, std::function<void(Node*)> up);

}  // namespace ShrineLayout
