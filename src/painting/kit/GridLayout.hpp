#pragma once
// GridLayout: places the active children of its node in rows of `columns` cells, in sibling
// order, every frame, so a child that is shown, hidden or moved among its siblings takes its
// place at once. Cells are `cell` design units apart. Main thread only.

#include "engine/core/Controller.hpp"
#include "engine/render/Types.hpp"

namespace painting_kit {

class GridLayout : public engine::core::Controller {
public:
    GridLayout(int columns, engine::render::Vec2 cell) : columns(columns), cell(cell) {}
    int columns;
    engine::render::Vec2 cell;

    void Arrange();
    void late_update() override { Arrange(); }
    void start() override { Arrange(); }
};

}  // namespace painting_kit
