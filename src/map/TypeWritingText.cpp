#include "map/TypeWritingText.hpp"

#include "engine/core/Node.hpp"
#include "engine/render/Utf8.hpp"

void TypeWritingText::awake() {
    if (!selectedText) selectedText = node().get<engine::ui::Text>();
    if (startTypingOnAwake) StartTypewriting();
}

void TypeWritingText::StartTypewriting() {
    if (!selectedText) selectedText = node().get<engine::ui::Text>();
    if (!selectedText) return;
    typing_.stop();
    story = selectedText->text();
    selectedText->set_text("");
    if (!story.empty()) typing_ = start_routine(Type());
}

namespace {

// The end of the next character of `s` from `i`, taking any tags before it along.
std::size_t NextStep(const std::string& s, std::size_t i, bool rich) {
    while (rich && i < s.size() && s[i] == '<') {
        // Only something shaped like a tag: short, and no other '<' before its '>'.
        const std::size_t close = s.find('>', i);
        if (close == std::string::npos || close - i > 32 || s.find('<', i + 1) < close) break;
        i = close + 1;
    }
    if (i < s.size()) engine::render::utf8_next(s, i);
    return i;
}

}  // namespace

engine::core::Routine TypeWritingText::Type() {
    const std::string full = story;
    const bool rich = selectedText->style.rich_text;
    std::size_t at = 0;
    while (at < full.size()) {
        at = NextStep(full, at, rich);
        selectedText->set_text(full.substr(0, at));
        co_await engine::core::wait(typingSpeed);
    }
}
