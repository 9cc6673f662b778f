#pragma once
// Lays out the meditation scene ("MeditationModule") on a fresh scene root: the dojo at dusk
// with Wisp on its cushion, the tutorial, the six set-up screens and their choosers, the tips,
// the countdown, the meditation screen with its mandala and timer, the word board, the last
// screen, and the shared pop-up and busy indicator; then the controllers that run them.

namespace engine::core {
class Node;
}

void BuildMeditationScene(engine::core::Node& root);
