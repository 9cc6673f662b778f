#pragma once
// TypeWritingText: lets the Text on its node appear letter by letter. Starting takes the
// label's text as the story, empties the label and appends one character every typingSpeed
// seconds (game time). Rich-text tags go in whole with the character after them, so markup
// never shows half-typed. Starts by itself when the node wakes if startTypingOnAwake is set.

#include <string>

#include "engine/core/Controller.hpp"
#include "engine/ui/Text.hpp"

class TypeWritingText : public engine::core::Controller {
public:
    engine::ui::Text* selectedText = nullptr;
    std::string story;
    float typingSpeed = 0.05f;
    bool startTypingOnAwake = false;

    void StartTypewriting();
    bool IsTyping() const { return typing_.running(); }

    void awake() override;

private:
    engine::core::Routine Type();
    engine::core::RoutineHandle typing_;
};
