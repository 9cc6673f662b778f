#pragma once
// Press feedback shared by every screen controller: a pressed button shrinks by a fixed step
// on each axis and plays the click; on release it grows back by the same step.

namespace engine::core {
class Node;
}

namespace PressFeedback {

inline constexpr float kStep = 0.1f;       // most screens
inline constexpr float kLargeStep = 0.2f;  // meditation, painting and journal screens

void Down(engine::core::Node* button, float step = kStep);
void Up(engine::core::Node* button, float step = kStep);

// Plays the button click; the sound owner installs it at start-up.
inline void (*playClick)() = nullptr;

}  // namespace PressFeedback
