#pragma once
// Owns every started routine and resumes them at the frame loop's two routine steps. The
// engine has one runner; owners (controllers, request hosts) hold a token whose expiry stops
// their routines.

#include <memory>
#include <vector>

#include "engine/core/Clock.hpp"
#include "engine/core/Routine.hpp"

namespace engine::core {

class RoutineRunner {
public:
    explicit RoutineRunner(const Clock& clock) : clock_(clock) {}
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Runs the routine up to its first suspension. `owner` may be empty (lives until done).
    RoutineHandle start(Routine routine, std::weak_ptr<void> owner = {});

    // The step after Update (everything but end-of-frame waits) and the step after drawing.
    void resume_frame();
    void resume_end_of_frame();

    std::size_t count() const { return entries_.size(); }

    // The runner of the routine that is being started or resumed (for child routines).
    static RoutineRunner* current() { return current_; }

private:
    struct Entry {
        Routine::Handle handle;
        std::weak_ptr<void> owner;
        bool has_owner = false;
        std::int64_t registered_frame = 0;
        bool registered_in_end_of_frame = false;
        double resume_at = 0;
    };
    friend class Routine;

    bool step(Entry& e);  // resume once; true when the entry is finished
    void arm(Entry& e);
    bool due(const Entry& e, bool end_of_frame) const;
    void resume_where(bool end_of_frame);
    static void finish(Entry& e);

    const Clock& clock_;
    std::vector<Entry> entries_;
    std::vector<Entry> started_;  // started while resuming; joined after the pass
    bool resuming_ = false;
    bool in_end_of_frame_ = false;
    static inline RoutineRunner* current_ = nullptr;
};

}  // namespace engine::core
