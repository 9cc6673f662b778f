/*
 * Runs the frame loop over two node trees, the current scene and a persistent root that outlives
 * scene changes. run_frame advances the clock, takes input, swaps in a pending scene, then
 * updates, draws and destroys queued nodes. Controller hooks may change the trees, so the update
 * passes walk a collected list of Refs and check each one again before calling it.
 */
#include "engine/core/Engine.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/render/Canvas.hpp"


namespace engine::core {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine(render::Display* display, bool headless)
    : display_(display), headless_(headless),
      persistent_root_(std::make_unique<Node>("DontDestroyOnLoad", this)) {
    persistent_root_->set_live(true);
    g_current = this;
}

// The persistent root still exists while the scene is torn down, and neither root is freed until
// both have been through destroy_now.
Engine::~Engine() {
    if (scene_root_) scene_root_->destroy_now();
    persistent_root_->destroy_now();
    scene_root_.reset();
    persistent_root_.reset();
    if (g_current == this) g_current = nullptr;
}

Engine* Engine::current() { return g_current; }

// Only records the request, so a later call before the swap replaces it. Blocking swaps at the
// next apply_pending_scene; other modes let one pass go by first. An unknown name leaves an
// earlier request in place.
void Engine::load_scene(const std::string& name, LoadMode mode) {
    if (!scenes_.has(name)) {
        std::fprintf(stderr, "scene \"%s\" is not registered\n", name.c_str());
        return;
    }
    pending_scene_ = name;
    pending_frames_ = mode == LoadMode::Blocking ? 0 : 1;
}

void Engine::apply_pending_scene() {
    if (pending_scene_.empty()) return;
    if (pending_frames_ > 0) {
        --pending_frames_;
        return;
    }
    // Emptied before the old scene goes and the new one is built, so a load_scene call made
    // meanwhile is kept for a later frame.
    const std::string name = std::exchange(pending_scene_, {});
    if (scene_root_) {
        scene_root_->destroy_now();
        scene_root_.reset();
    }
    // Drops queued nodes that went with the old scene.
    std::erase_if(destroy_queue_, [](const Ref<Node>& n) { return !n.get(); });
    active_scene_ = name;
    scene_root_ = std::make_unique<Node>(name, this);
    (*scenes_.find(name))(*scene_root_);
    // Comes after the builder, so the whole tree exists before it goes live.
    scene_root_->set_live(true);
}

void Engine::dont_destroy_on_load(Node& node) {
    if (node.parent() && node.parent() != persistent_root_.get()) node.set_parent(*persistent_root_);
}

Node& Engine::create_persistent(std::string name) { return persistent_root_->add_child(std::move(name)); }

// Frame hooks and pause listeners share one counter, so an id never stands for both.
int Engine::add_frame_hook(FramePhase phase, std::function<void()> hook) {
    hooks_.push_back({next_hook_id_, phase, std::move(hook)});
    return next_hook_id_++;
}

void Engine::remove_frame_hook(int id) {
    std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

int Engine::add_pause_listener(std::function<void(bool)> listener) {
    pause_listeners_.emplace_back(next_hook_id_, std::move(listener));
    return next_hook_id_++;
}

void Engine::run_hooks(FramePhase phase) {
    // Indexed, with the size read each time, because a hook may add others and reallocate the
    // vector. One added for this phase runs in the same pass.
    for (std::size_t i = 0; i < hooks_.size(); ++i)
        if (hooks_[i].phase == phase) {
            auto fn = hooks_[i].fn;  // a hook may remove itself
            fn();
        }
}

// Lists parents before children and the scene before the persistent tree; an inactive node hides
// its whole branch.
void Engine::collect(std::vector<Ref<Controller>>& out) {
    out.clear();
    auto walk = [&](auto& self, Node& n) -> void {
        if (!n.active_self() || n.destroying()) return;
        for (const auto& c : n.controllers())
            if (c->enabled()) out.emplace_back(c.get());
        for (const auto& child : n.children()) self(self, *child);
    };
    if (scene_root_) walk(walk, *scene_root_);
    walk(walk, *persistent_root_);
}

void Engine::broadcast(const std::function<void(Controller&)>& call) {
    std::vector<Ref<Controller>> all;
    collect(all);
    for (auto& ref : all)
        if (Controller* c = ref.get(); c && c->is_active_and_enabled()) call(*c);
}

void Engine::for_each_node(const std::function<void(Node&)>& visit, bool include_inactive) {
    auto walk = [&](auto& self, Node& n) -> void {
        if ((!include_inactive && !n.active_self()) || n.destroying()) return;
        visit(n);
        for (std::size_t i = 0; i < n.children().size(); ++i) self(self, *n.children()[i]);
    };
    if (scene_root_) walk(walk, *scene_root_);
    walk(walk, *persistent_root_);
}

void Engine::set_paused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    broadcast([paused](Controller& c) { c.on_application_pause(paused); });
    for (std::size_t i = 0; i < pause_listeners_.size(); ++i) pause_listeners_[i].second(paused);
}

void Engine::quit() {
    if (quitting_) return;
    quitting_ = true;
    broadcast([](Controller& c) { c.on_application_quit(); });
}

void Engine::draw(Node& node, render::Canvas& canvas) {
    if (!node.active_self() || node.destroying()) return;
    // The canvas works out what changed node by node.
    const auto group = reinterpret_cast<std::uintptr_t>(&node);
    canvas.set_group(group);
    for (const auto& c : node.controllers())
        if (c->enabled()) c->render(canvas);
    for (std::size_t i = 0; i < node.children().size(); ++i) draw(*node.children()[i], canvas);
    // Drawing the children changed the group, so it is set back for render_late.
    canvas.set_group(group);
    for (const auto& c : node.controllers())
        if (c->enabled()) c->render_late(canvas);
}

void Engine::flush_destroy_queue() {
    // Nodes queued while these are being destroyed go into the emptied member and wait for the
    // next flush.
    auto queue = std::move(destroy_queue_);
    destroy_queue_.clear();
    for (auto& ref : queue) {
        Node* n = ref.get();
        // A Ref is empty if an earlier entry took its node along; a root has no parent to be
        // detached from.
        if (!n || !n->parent()) continue;
        n->destroy_now();
        n->parent()->detach_child(*n);  // releases it
    }
}

void Engine::run_frame(double seconds) {
    clock_.advance(seconds);

    frame_input_.clear();
    if (display_) display_->poll_events(frame_input_);
    for (auto& e : injected_) frame_input_.push_back(std::move(e));
    injected_.clear();
    for (const auto& e : frame_input_) {
        if (e.kind == render::InputKind::Quit) quit();
        if (e.kind == render::InputKind::Background) set_paused(true);
        if (e.kind == render::InputKind::Foreground) set_paused(false);
    }
    run_hooks(FramePhase::AfterInput);

    // Swapping before the collect lets the new scene start and update in this same frame.
    apply_pending_scene();

    // Every start in the list runs before the first update. Controllers added during these two
    // loops are not in it, so they start next frame.
    collect(scratch_);
    for (auto& ref : scratch_)
        if (Controller* c = ref.get(); c && c->is_active_and_enabled() && !c->started_) {
            c->started_ = true;
            c->start();
        }
    for (auto& ref : scratch_)
        if (Controller* c = ref.get(); c && c->is_active_and_enabled() && c->started_) c->update();

    routines_.resume_frame();

    // Collected again because updates and routines may have changed the trees; the started_ test
    // leaves out controllers that are still waiting for start.
    collect(scratch_);
    for (auto& ref : scratch_)
        if (Controller* c = ref.get(); c && c->is_active_and_enabled() && c->started_) c->late_update();

    // Uses scaled time, so a time scale of 0 stops fixed steps. At 1/60 s a frame, the first adds
    // 0.0167 and runs none; the second reaches 0.0333, runs one and keeps 0.0133.
    fixed_accumulator_ += clock_.delta_time();
    int steps = 0;
    // The small tolerance stops rounding from delaying a step that is due. Eight steps cover 0.16
    // s; after a 1 s frame the remaining 0.84 s is dropped below.
    while (fixed_accumulator_ + 1e-9 >= clock_.fixed_delta_time() && steps < 8) {
        fixed_accumulator_ -= clock_.fixed_delta_time();
        ++steps;
        collect(scratch_);
        for (auto& ref : scratch_)
            if (Controller* c = ref.get(); c && c->is_active_and_enabled() && c->started_)
                c->fixed_update();
        run_hooks(FramePhase::FixedStep);
    }
    if (steps == 8) fixed_accumulator_ = 0;  // a long stall does not replay for ever

    if (display_ && (draw_policy_ == DrawPolicy::EveryFrame || draw_requested_)) {
        // Cleared before drawing, so a request made while drawing brings another frame.
        draw_requested_ = false;
        render::Canvas& canvas = display_->begin_frame();
        if (scene_root_) draw(*scene_root_, canvas);
        draw(*persistent_root_, canvas);
        display_->end_frame();
    }
    routines_.resume_end_of_frame();

    run_hooks(FramePhase::Pump);
    // Runs last, so nodes queued during the frame stay in the tree until its other passes are
    // over.
    flush_destroy_queue();
}

}  // namespace engine::core
