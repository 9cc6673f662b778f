/*
 * Sizes the painting camera once at start, and does nothing when there is no such camera or
 * pixelsToUnits is not positive.
 */
#include "painting/UPixelPerfectCamera.hpp"

#include "engine/core/Node.hpp"
#include "engine/render/Types.hpp"
#include "painting/PaintingCamera.hpp"

void UPixelPerfectCamera::start() {
    if (auto* camera = node().get<PaintingCamera>(); camera && pixelsToUnits > 0)
        camera->orthographicSize = static_cast<float>(engine::render::kDesignHeight) / pixelsToUnits * 0.5f;
}
