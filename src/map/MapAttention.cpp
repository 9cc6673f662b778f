#include "map/MapAttention.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"

void MapAttention::SetOn(bool on) {
    if (!on) system_.clear();
    node().set_active(on);
}

bool MapAttention::IsOn() const { return node().active_self(); }

void MapAttention::on_enable() {
    system_.set_emitting(true);
    // A first handful at once, so the icon sparkles the moment it is lit.
    if (system_.count() == 0) system_.burst(8, {0, 0});
}

void MapAttention::update() { system_.step(engine().clock().delta_time(), {0, 0}); }

void MapAttention::render(engine::render::Canvas& canvas) { system_.draw(canvas); }
