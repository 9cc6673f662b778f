#pragma once
// Lays out the two scenes that follow a saved entry on a fresh scene root:
// "JournalReleaseStress" (a balloon, its string a chain of jointed bodies in a Box2D world,
// held by Wisp and let go to float away) and "JournalBuryStress" (the note put away in a box
// and buried until next time). Both end in the breathing demonstration with Wisp and return
// to the journal screen; both carry the shared pop-up and busy indicator.

namespace engine::core {
class Node;
}

void BuildJournalReleaseScene(engine::core::Node& root);
void BuildJournalBuryScene(engine::core::Node& root);
