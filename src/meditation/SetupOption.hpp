#pragma once
// SetupOption: how the set-up screens read and mark their on/off options. An option's values
// are carried in its node's name ("2:10", "Deep Water:1"), its label is the text of its second
// child, and the label is white while chosen and brown while not. Stateless helpers for the
// choosers and the word board; main thread only.

#include <optional>
#include <string>
#include <vector>

#include "engine/render/Types.hpp"

namespace engine::ui {
class Text;
class Toggle;
class ToggleGroup;
}  // namespace engine::ui

class SetupOption {
public:
    static constexpr engine::render::Color kWhite{255, 255, 255, 255};
    static constexpr engine::render::Color kBrown{161, 79, 26, 255};  // (0.63, 0.31, 0.10)

    // The name split at ':' with empty parts dropped.
    static std::vector<std::string> Split(const std::string& name);
    // A whole decimal number, or none when the text is not one.
    static std::optional<int> Number(const std::string& text);
    // The first and second part of the option's name; none when either is missing or the
    // part at `numberPart` (0 or 1) is not a number.
    struct Parts {
        std::string first, second;
    };
    static std::optional<Parts> Read(const engine::ui::Toggle& option, int numberPart);
    // The clip index a sample's name ends in; none when it ends in no digit.
    static std::optional<int> LastDigit(const std::string& name);

    // The first option of the group that is on, or none.
    static engine::ui::Toggle* FirstOn(const engine::ui::ToggleGroup* group);

    static engine::ui::Text* Label(const engine::ui::Toggle& option);
    static void Colour(const engine::ui::Toggle& option, bool white);
};
