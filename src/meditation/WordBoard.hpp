#pragma once
// WordBoard: builds the feeling-word board, the same in the dojo after a meditation and in the
// painting module when the user asks for new words: a night card with its title, the chosen
// mandala, the fixed words as chips under the content pane (each named by its word, which the
// catalogue's colours are looked up by), the progress slider and the Done button with its two
// faces. The board's WordSelectionManager sits on `panel`, so it opens and resets with it; the
// scene binds Done to what follows in its own flow. Used only while a scene is built; main
// thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Node.hpp"

class WordSelectionManager;
namespace engine::ui {
class Button;
}

class WordBoard {
public:
    using Node = engine::core::Node;
    using PressHandler = std::function<void(Node*)>;

    struct Parts {
        WordSelectionManager& manager;
        Node& card;                 // the night card, for the scene's own controls
        engine::ui::Button& done;  // the Done button, not yet bound
    };

    // The words on the board, as the service's catalogue spells them.
    static const std::vector<std::string>& Words();
    // `down` and `up` are the scene's press feedback for the Done button.
    static Parts Build(Node& panel, const std::string& title, PressHandler down, PressHandler up);
};
