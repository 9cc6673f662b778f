#pragma once
// Lays out the painting module ("BrushPainting") on a fresh scene root: the night studio, the
// options screen with the user's words, the word board's place, the canvas (the framed
// painting with the drawing tool: tools, thicknesses, the words' swatches, the shapes, undo,
// redo, clean, mix and save), the saved prompt, the clean dialog, and the shared pop-up and
// busy indicator; then the controllers that run it.

#include "engine/render/Types.hpp"

namespace engine::core {
class Node;
}

// Where the painting lies on the screen, in design units.
inline constexpr engine::render::Rect kPaintingRect{400, 150, 1120, 780};

void BuildPaintingScene(engine::core::Node& root);
