#pragma once
// Base of every behaviour attached to a node: the game's scene controllers and the engine's
// widgets. The engine calls the lifecycle hooks on the main thread, in tree order:
//   awake        once, when the node is first active in the hierarchy
//   on_enable    each time it becomes active and enabled
//   start        once, before the first update in which it is active and enabled
//   update, late_update, fixed_update   every frame / fixed step while active and enabled
//   on_disable   each time it stops being active and enabled (also before destruction)
//   on_destroy   once, when its node is destroyed (only if awake ran)
// Routines started here belong to the controller: they stop when it is destroyed or when its
// node becomes inactive.

#include <memory>

#include "engine/core/Routine.hpp"

namespace engine::render {
class Canvas;
}

namespace engine::core {

class Node;
class Engine;

class Controller {
public:
    Controller() = default;
    virtual ~Controller() = default;
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    Node& node() const { return *node_; }
    Engine& engine() const;
    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    bool is_active_and_enabled() const;

    RoutineHandle start_routine(Routine routine);
    void stop_all_routines();

    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void late_update() {}
    virtual void fixed_update() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    virtual void on_application_pause(bool paused) {}
    virtual void on_application_quit() {}

    // Drawing, in tree order; render_late runs after the node's children were drawn.
    virtual void render(render::Canvas& canvas) {}
    virtual void render_late(render::Canvas& canvas) {}

    std::weak_ptr<void> alive_token() const { return alive_; }

private:
    friend class Node;
    friend class Engine;
    void lifecycle_enable();
    void lifecycle_disable();

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_enabled_ = false;  // on_enable has run without a matching on_disable
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::shared_ptr<int> routines_owner_ = std::make_shared<int>(0);
};

}  // namespace engine::core
