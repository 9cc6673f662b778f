#pragma once
// Lays out the painting hall ("ShrineMeditationHall") on a fresh scene root: the hall with its
// door back to the shrine, the scrolling wall of paintings (a recycling list fed by
// ViewPaintingsManager), the brush plaques, the brushes panel, the zoomed painting, the shared
// pop-up and busy indicator; then ShrineMeditationUIManager that runs them.

namespace engine::core {
class Node;
}

void BuildPaintingHallScene(engine::core::Node& root);
