#pragma once
// Lays out the journal screen ("JournalModule") on a fresh scene root: the lamp-lit study,
// the top bar with the way back to the map, the tutorial, the menu, the five composer pages,
// the entries panel with its rows and the details screen, and the shared pop-up and busy
// indicator; then the controllers that run it (JournalUIManager, JournalAPIManager).

namespace engine::core {
class Node;
}

void BuildJournalScene(engine::core::Node& root);
