#pragma once
// Routines are C++20 coroutines that the frame loop resumes on later frames:
//
//     Routine FadeIn(CanvasGroup& group) {
//         for (float t = 0; t < 1; t += clock().delta_time()) { group.alpha = t; co_await next_frame(); }
//         co_await wait(1.5f);
//     }
//
// A routine is started by Controller::start_routine (or RoutineRunner::start) and runs at once
// up to its first co_await. It belongs to an owner and is stopped when the owner goes away.
// Only the main thread starts, resumes or stops routines.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine::core {

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, RealSeconds, Until, Child };

struct RoutineState {
    bool done = false;
    bool stopped = false;
    std::shared_ptr<RoutineState> child;  // the routine this one waits for, if any
};

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double wait_seconds = 0;
        std::function<bool()> until;
        std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
        std::weak_ptr<void> owner;  // children inherit their parent's owner

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it as a child: the parent resumes once the child has finished.
    bool await_ready() const noexcept { return !handle_; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// A handle to a started routine: tells whether it has finished and stops it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool running() const { return state_ && !state_->done && !state_->stopped; }
    bool done() const { return !state_ || state_->done || state_->stopped; }
    void stop();

private:
    std::shared_ptr<RoutineState> state_;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        auto& p = h.promise();
        p.wait = kind;
        p.wait_seconds = seconds;
        p.until = std::move(until);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes after `seconds` of scaled game time (never in the same frame).
inline detail::WaitAwaiter wait(double seconds) { return {WaitKind::Seconds, seconds, {}}; }
// Resumes after `seconds` of unscaled time; goes on while the time scale is 0.
inline detail::WaitAwaiter wait_realtime(double seconds) { return {WaitKind::RealSeconds, seconds, {}}; }
// Resumes in the next frame's routine step.
inline detail::WaitAwaiter next_frame() { return {WaitKind::NextFrame, 0, {}}; }
// Resumes after this frame has been drawn.
inline detail::WaitAwaiter end_of_frame() { return {WaitKind::EndOfFrame, 0, {}}; }
// Resumes in the first later frame in which `pred` holds.
inline detail::WaitAwaiter until(std::function<bool()> pred) {
    return {WaitKind::Until, 0, std::move(pred)};
}

}  // namespace engine::core
