#include "engine/core/Routine.hpp"

#include <cstdio>

#include "engine/core/RoutineRunner.hpp"

namespace engine::core {

void Routine::promise_type::unhandled_exception() {
    // Exceptions stop at the engine's boundary: the routine ends, the game goes on.
    try {
        throw;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "routine stopped by an exception: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "routine stopped by an unknown exception\n");
    }
}

bool Routine::await_suspend(Handle parent) {
    RoutineRunner* runner = RoutineRunner::current();
    auto& p = parent.promise();
    if (!runner) return false;
    std::shared_ptr<RoutineState> child_state = handle_.promise().state;
    RoutineHandle started = runner->start(std::move(*this), p.owner);
    if (started.done()) return false;  // finished at once: the parent carries on
    p.wait = WaitKind::Child;
    p.state->child = child_state;
    return true;
}

void RoutineHandle::stop() {
    if (state_ && !state_->done) state_->stopped = true;
}

}  // namespace engine::core
