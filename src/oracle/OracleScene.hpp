#pragma once
// Lays out the oracle screen ("OracleModule") on a fresh scene root: the chamber with the
// Oracle's stone and Wisp, the survey area with its four panels, one panel per weekly
// question number the service asks, the age and gender panel, the tutorial, the way back to
// the map, and the shared pop-up and busy indicator; then the controllers that run them.

namespace engine::core {
class Node;
}

void BuildOracleScene(engine::core::Node& root);
