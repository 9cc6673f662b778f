#pragma once
// The frame loop and the owner of everything live: the clock, the routines, the loaded scene,
// the persistent nodes that survive scene loads, and the display. One thread runs it. Each
// frame: input -> pending scene load -> start/update -> routines -> late update -> fixed steps
// -> drawing -> end-of-frame routines -> pump hooks (HTTP) -> deferred destruction.
// Scene loads requested during a frame are applied between frames, never mid-update.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/RoutineRunner.hpp"
#include "engine/core/SceneRegistry.hpp"
#include "engine/render/Display.hpp"

namespace engine::core {

enum class LoadMode {
    Blocking,     // applied before the next frame
    NonBlocking,  // the current scene runs one more frame, then the new one is applied
};

enum class DrawPolicy {
    EveryFrame,  // a window: every frame is drawn and shown
    OnRequest,   // headless: a frame is drawn only when something asked for it (a screenshot,
                 // a capture), so scripts with long waits stay fast
};

enum class FramePhase {
    AfterInput,  // platform polls: connectivity, push messages
    FixedStep,   // once per fixed step, after the controllers' fixed_update (physics)
    Pump,        // after drawing: the HTTP facility
};

class Engine {
public:
    explicit Engine(render::Display* display = nullptr, bool headless = true);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process (the one most recently made and still alive).
    static Engine* current();

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    RoutineRunner& routines() { return routines_; }
    SceneRegistry& scenes() { return scenes_; }
    render::Display* display() const { return display_; }
    bool headless() const { return headless_; }

    void load_scene(const std::string& name, LoadMode mode = LoadMode::Blocking);
    bool scene_load_pending() const { return !pending_scene_.empty(); }
    const std::string& active_scene_name() const { return active_scene_; }
    Node* scene_root() const { return scene_root_.get(); }
    Node& persistent_root() { return *persistent_root_; }
    // Moves a root-level node of the scene to the persistent nodes.
    void dont_destroy_on_load(Node& node);
    Node& create_persistent(std::string name);

    // Runs one frame that lasts `seconds` of unscaled time.
    void run_frame(double seconds = Clock::kHeadlessFrame);
    void queue_input(render::InputEvent event) { injected_.push_back(std::move(event)); }
    const std::vector<render::InputEvent>& frame_input() const { return frame_input_; }

    int add_frame_hook(FramePhase phase, std::function<void()> hook);
    void remove_frame_hook(int id);
    int add_pause_listener(std::function<void(bool paused)> listener);

    // The app goes to the background (true) or comes back (false).
    void set_paused(bool paused);
    bool paused() const { return paused_; }
    void quit();
    bool quitting() const { return quitting_; }

    void set_draw_policy(DrawPolicy policy) { draw_policy_ = policy; }
    // Asks for the next frame to be drawn (always honoured, whatever the policy).
    void request_draw() { draw_requested_ = true; }

    // The first live, active controller of type T: the scene first, then persistent nodes.
    template <class T>
    T* find_object(bool include_inactive = false) const {
        if (scene_root_)
            if (auto* t = scene_root_->get_in_children<T>(include_inactive)) return t;
        return persistent_root_->get_in_children<T>(include_inactive);
    }
    // Visits every active node: the scene first, then the persistent nodes, parents first.
    void for_each_node(const std::function<void(Node&)>& visit, bool include_inactive = false);

    void queue_destroy(Node& node) { destroy_queue_.emplace_back(&node); }

private:
    void apply_pending_scene();
    void collect(std::vector<Ref<Controller>>& out);
    void draw(Node& node, render::Canvas& canvas);
    void run_hooks(FramePhase phase);
    void flush_destroy_queue();
    void broadcast(const std::function<void(Controller&)>& call);

    render::Display* display_;
    bool headless_;
    Clock clock_;
    RoutineRunner routines_{clock_};
    SceneRegistry scenes_;
    std::unique_ptr<Node> scene_root_;
    std::unique_ptr<Node> persistent_root_;
    std::string active_scene_;
    std::string pending_scene_;
    int pending_frames_ = 0;
    double fixed_accumulator_ = 0;
    bool paused_ = false;
    bool quitting_ = false;
    DrawPolicy draw_policy_ = DrawPolicy::EveryFrame;
    bool draw_requested_ = false;
    std::vector<render::InputEvent> injected_;
    std::vector<render::InputEvent> frame_input_;
    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_;
    std::vector<std::pair<int, std::function<void(bool)>>> pause_listeners_;
    int next_hook_id_ = 1;
    std::vector<Ref<Node>> destroy_queue_;
    std::vector<Ref<Controller>> scratch_;
};

// Finds the live object of type T on first use and again after it was destroyed (its scene
// unloaded): the game's static Instance() lookups are built on it.
template <class T>
class InstanceSlot {
public:
    T* get() {
        if (T* cached = ref_.get(); cached && !cached->node().destroying()) return cached;
        Engine* engine = Engine::current();
        ref_ = engine ? engine->template find_object<T>() : nullptr;
        return ref_.get();
    }

private:
    Ref<T> ref_;
};

}  // namespace engine::core
