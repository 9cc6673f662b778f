/*
 * Works out the spawn point anew from the node's world position for each burst or update;
 * particles already alive are not carried along with the node.
 */
#include "engine/anim/ParticleEmitter.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"

namespace engine::anim {

render::Vec2 ParticleEmitter::origin() const {
    const core::Vec3 p = node().world_position();
    return {p.x + offset.x, p.y + offset.y};
}

int ParticleEmitter::burst(int count) { return system_.burst(count, origin()); }

void ParticleEmitter::update() { system_.step(engine().clock().delta_time(), origin()); }

}  // namespace engine::anim
