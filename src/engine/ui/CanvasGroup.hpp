#pragma once
// CanvasGroup: fades and locks a whole subtree. Its alpha multiplies down the tree (the canvas
// opacity stack while drawing); interactable false turns off every widget below; blocks_raycasts
// false lets the pointer pass through the subtree as if it were not there. Put it after the
// node's RectTransform and before anything that draws on the same node.

#include "engine/core/Controller.hpp"

namespace engine::ui {

class CanvasGroup : public core::Controller {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocks_raycasts = true;
    // A group that ignores the groups above it starts afresh (alpha and interactable).
    bool ignore_parent_groups = false;

    void render(render::Canvas& canvas) override;
    void render_late(render::Canvas& canvas) override;

private:
    bool pushed_ = false;
};

}  // namespace engine::ui
