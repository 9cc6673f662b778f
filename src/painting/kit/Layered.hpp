#pragma once
// Layered: what the drawing area stacks by sorting order: the fillable parts of a shape and
// the marks (lines, stamps) painted over them. Lower orders are painted first. Main thread.

namespace engine::render {
class Canvas;
}

namespace painting_kit {

class Layered {
public:
    virtual ~Layered() = default;
    virtual int SortingOrder() const = 0;
    // Paints itself in the painting area's own units.
    virtual void Paint(engine::render::Canvas& canvas) const = 0;
};

}  // namespace painting_kit
