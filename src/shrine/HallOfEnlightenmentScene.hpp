#pragma once
// Lays out the hall of enlightenment ("ShrineHall") on a fresh scene root: the round hall that
// turns around Wisp, one board per module (Oracle, Meditation, Journal, and the Painting board
// of surveys and brushes) shown as Wisp faces it, the zen statue with its lamps and label, the
// twelve-week progress chart, the door back to the shrine, the tutorial, the shared pop-up and
// busy indicator; then the controllers that run them.

namespace engine::core {
class Node;
}

void BuildHallOfEnlightenmentScene(engine::core::Node& root);
