/*
 * Drives started coroutines from one suspension to the next. A routine runs at once when started;
 * if it suspends, its entry records when the wait began, and the two per-frame passes resume it
 * once that wait is due. An entry ends when its body completes, its handle is stopped or its owner
 * expires.
 */
#include "engine/core/RoutineRunner.hpp"

#include <algorithm>

namespace engine::core {

namespace {
bool has_owner(const std::weak_ptr<void>& w) {
    // expired() is also true for an empty pointer, so ownership order is compared to tell "no
    // owner" from "owner gone".
    return w.owner_before(std::weak_ptr<void>{}) || std::weak_ptr<void>{}.owner_before(w);
}
}  // namespace

RoutineRunner::~RoutineRunner() {
    for (auto& e : entries_) finish(e);
    for (auto& e : started_) finish(e);
}

RoutineHandle RoutineRunner::start(Routine routine, std::weak_ptr<void> owner) {
    if (!routine.valid()) return {};
    Entry e;
    e.handle = routine.release();
    e.has_owner = has_owner(owner);
    e.owner = owner;
    e.handle.promise().owner = owner;
    auto state = e.handle.promise().state;
    if (e.has_owner && e.owner.expired()) {
        finish(e);
        return RoutineHandle(state);
    }
    // During a pass the entry goes to started_, because growing entries_ could move the Entry that
    // step is still using.
    if (!step(e)) (resuming_ ? started_ : entries_).push_back(std::move(e));
    return RoutineHandle(state);
}

void RoutineRunner::finish(Entry& e) {
    if (!e.handle) return;
    auto& state = e.handle.promise().state;
    // The child is only flagged here; its own entry is finished in a later visit. The state must
    // be written before destroy(), which frees the promise holding it.
    if (state->child && !state->child->done) state->child->stopped = true;
    state->done = true;
    e.handle.destroy();
    e.handle = {};
}

bool RoutineRunner::step(Entry& e) {
    // Saved and restored because a routine may start another while it runs.
    RoutineRunner* previous = current_;
    current_ = this;
    auto& p = e.handle.promise();
    p.wait = WaitKind::None;
    p.until = nullptr;  // what the wait held goes now, not when the routine ends
    p.state->child.reset();
    e.handle.resume();
    current_ = previous;
    // The promise is still readable after the body ends, since final_suspend keeps the frame until
    // finish destroys it.
    if (e.handle.done() || p.state->stopped) {
        finish(e);
        return true;
    }
    arm(e);
    return false;
}

void RoutineRunner::arm(Entry& e) {
    auto& p = e.handle.promise();
    e.registered_frame = clock_.frame_count();
    e.registered_in_end_of_frame = in_end_of_frame_;
    if (p.wait == WaitKind::Seconds) e.resume_at = clock_.time() + p.wait_seconds;
    if (p.wait == WaitKind::RealSeconds) e.resume_at = clock_.unscaled_time() + p.wait_seconds;
}

bool RoutineRunner::due(const Entry& e, bool end_of_frame) const {
    const auto& p = e.handle.promise();
    const bool later = clock_.frame_count() > e.registered_frame;
    switch (p.wait) {
        case WaitKind::EndOfFrame:
            // A wait begun before drawing ends this frame; one begun in the end-of-frame pass
            // needs the next.
            return end_of_frame && (later || !e.registered_in_end_of_frame);
        case WaitKind::None:
        case WaitKind::NextFrame:
            return !end_of_frame && later;
        case WaitKind::Seconds:
            // The slack absorbs rounding: ten steps of 0.1 add up to just under 1.0, yet must
            // satisfy a one-second wait.
            return !end_of_frame && later && clock_.time() + 1e-9 >= e.resume_at;
        case WaitKind::RealSeconds:
            return !end_of_frame && later && clock_.unscaled_time() + 1e-9 >= e.resume_at;
        case WaitKind::Until:
            return !end_of_frame && later && (!p.until || p.until());
        case WaitKind::Child: {
            const auto& child = p.state->child;
            return !end_of_frame && (!child || child->done || child->stopped);
        }
    }
    return false;
}

void RoutineRunner::resume_where(bool end_of_frame) {
    resuming_ = true;
    in_end_of_frame_ = end_of_frame;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.handle) continue;
        const auto& state = e.handle.promise().state;
        if (state->stopped || (e.has_owner && e.owner.expired())) {
            finish(e);
            continue;
        }
        if (due(e, end_of_frame)) step(e);
    }
    // Finished entries are removed only after the loop, so indices hold during it.
    std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
    for (auto& e : started_) entries_.push_back(std::move(e));
    started_.clear();
    resuming_ = false;
    in_end_of_frame_ = false;
}

void RoutineRunner::resume_frame() { resume_where(false); }
void RoutineRunner::resume_end_of_frame() { resume_where(true); }

}  // namespace engine::core
