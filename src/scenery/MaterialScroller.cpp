/*
 * Advances a texture offset by frame time and hands it to the MaterialRenderer on the same node.
 */
#include "scenery/MaterialScroller.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "scenery/MaterialRenderer.hpp"

void MaterialScroller::late_update() {
    // Runs before the checks, so the drift continues unseen while the renderer is disabled.
    uvOffset = uvOffset + uvAnimationRate * engine().clock().delta_time();
    auto* renderer = node().get<MaterialRenderer>();
    if (!renderer || !renderer->enabled()) return;
    if (materialIndex < 0 || materialIndex >= static_cast<int>(renderer->materials.size())) return;
    renderer->materials[materialIndex].SetTextureOffset(textureName, uvOffset);
}
