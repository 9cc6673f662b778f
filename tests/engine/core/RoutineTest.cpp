/*
 * Tests coroutines that run on the engine's frame loop and belong to a controller. The fixture
 * loads a scene with one host, and tests start routines on it, step a known number of frames and
 * compare a log or counter. A routine runs inside start_routine up to its first real suspension
 * and is then resumed by later frames. It ends by finishing, by being stopped, by throwing, or
 * when its host's node is deactivated or destroyed. Frame counts rest on a fixed virtual step of
 * 1/60 second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.hpp"

using namespace engine::core;

namespace {

// Has no behaviour of its own; it exists because a routine needs a controller as its owner.
struct Host : Controller {};

struct RoutineFixture : ::testing::Test {
    Engine engine;
    Host* host = nullptr;
    std::vector<std::string> log;

    void SetUp() override {
        engine.scenes().add("S", [this](Node& root) { host = &root.add_child("host").add<Host>(); });
        engine.load_scene("S");
        // Loads are applied by a frame, so without this call the builder would not have run and
        // host would still be null.
        engine.run_frame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.run_frame();
    }
};

// The coroutine keeps references to its arguments, not copies, so the log and the clock must
// outlive it. Both belong to the fixture here.
Routine waits_seconds(std::vector<std::string>& log, const Clock& clock) {
    log.push_back("start");
    co_await wait(0.5);
    log.push_back("after " + std::to_string(static_cast<int>(clock.time() * 60 + 0.5)));
}

TEST_F(RoutineFixture, RunsAtOnceUpToTheFirstWaitAndWaitsVirtualSeconds) {
    const double started = engine.clock().time();
    host->start_routine(waits_seconds(log, engine.clock()));
    ASSERT_EQ(log, std::vector<std::string>{"start"});
    // 29 frames are 29/60, about 0.483 seconds, just short of the 0.5 wait; the thirtieth reaches
    // it.
    frames(29);
    EXPECT_EQ(log.size(), 1u);
    frames(1);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NEAR(engine.clock().time() - started, 0.5, 1e-6);
}

TEST_F(RoutineFixture, ScaledWaitsStopWithTheTimeScaleButRealtimeWaitsGoOn) {
    // The log comes in as a parameter because a coroutine stores its parameters in its own frame,
    // while a lambda's captures stay in the closure object.
    auto scaled = [](std::vector<std::string>& log) -> Routine {
        co_await wait(0.1);
        log.push_back("scaled");
    };
    auto real = [](std::vector<std::string>& log) -> Routine {
        co_await wait_realtime(0.1);
        log.push_back("real");
    };
    engine.clock().set_time_scale(0);
    host->start_routine(scaled(log));
    host->start_routine(real(log));
    // Half a second of frames passes, well beyond both 0.1 waits, yet with the scale at zero the
    // scaled one makes no progress.
    frames(30);
    EXPECT_EQ(log, std::vector<std::string>{"real"});
    engine.clock().set_time_scale(1);
    // Six frames make exactly 0.1 second; the seventh keeps the check clear of floating-point
    // rounding.
    frames(7);
    EXPECT_EQ(log, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(RoutineFixture, NextFrameEndOfFrameAndUntil) {
    bool flag = false;
    auto r = [](std::vector<std::string>& log, bool& flag) -> Routine {
        co_await next_frame();
        log.push_back("next");
        co_await end_of_frame();
        log.push_back("eof");
        co_await until([&flag] { return flag; });
        log.push_back("until");
    };
    host->start_routine(r(log, flag));
    EXPECT_TRUE(log.empty());
    // One frame passes two waits: the routine resumes during the frame, then asks for the end of
    // that same frame and is resumed again there.
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"next", "eof"}));
    frames(5);
    EXPECT_EQ(log.size(), 2u);
    flag = true;
    frames(1);
    EXPECT_EQ(log.back(), "until");
}

TEST_F(RoutineFixture, AwaitingAChildResumesAfterTheChildEnds) {
    auto child = [](std::vector<std::string>& log) -> Routine {
        log.push_back("child start");
        co_await wait(0.1);
        log.push_back("child end");
    };
    // The child lambda lives in this closure, not in the coroutine frame, so the closure must
    // still exist when the body reads it. Being a named local, it does.
    auto parent = [child](std::vector<std::string>& log) -> Routine {
        co_await child(log);
        log.push_back("parent end");
        co_return;
    };
    auto instant = [](std::vector<std::string>& log) -> Routine {
        log.push_back("instant");
        co_return;
    };
    auto parent2 = [instant](std::vector<std::string>& log) -> Routine {
        co_await instant(log);
        log.push_back("parent2 end");
    };
    host->start_routine(parent(log));
    host->start_routine(parent2(log));
    // The second child never suspends, so its parent carries on at once and finishes inside
    // start_routine, while the first parent still waits for its child's 0.1 second.
    EXPECT_EQ(log, (std::vector<std::string>{"child start", "instant", "parent2 end"}));
    frames(10);
    EXPECT_EQ(log.back(), "parent end");
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(RoutineFixture, StopEndsARoutineAndDestroyingTheOwnerEndsItsRoutines) {
    auto forever = [](int& ticks) -> Routine {
        for (;;) {
            ++ticks;
            co_await next_frame();
        }
    };
    int a = 0, b = 0;
    RoutineHandle ha = host->start_routine(forever(a));
    host->start_routine(forever(b));
    frames(3);
    // One tick comes from start_routine itself and three from the frames. The other counter runs
    // on alike: 4, then 7 after three more frames.
    EXPECT_EQ(a, 4);
    ha.stop();
    frames(3);
    EXPECT_EQ(a, 4);
    EXPECT_TRUE(ha.done());
    EXPECT_EQ(b, 7);
    host->node().destroy();
    frames(3);
    EXPECT_EQ(b, 8);  // destruction is applied at the end of the frame in which it was asked
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(RoutineFixture, DeactivatingTheNodeStopsItsRoutines) {
    int ticks = 0;
    auto forever = [](int& ticks) -> Routine {
        for (;;) {
            ++ticks;
            co_await next_frame();
        }
    };
    host->start_routine(forever(ticks));
    host->node().set_active(false);
    frames(3);
    EXPECT_EQ(ticks, 1);
    // An inactive host accepts the call but hands back a handle that is not running.
    EXPECT_FALSE(host->start_routine(forever(ticks)).running());
}

TEST_F(RoutineFixture, AnExceptionEndsOnlyThatRoutine) {
    auto throws = []() -> Routine {
        // Suspending first makes the throw happen inside run_frame rather than in start_routine,
        // so the test shows that the frame loop survives it.
        co_await next_frame();
        throw std::runtime_error("boom");
    };
    RoutineHandle h = host->start_routine(throws());
    frames(2);
    EXPECT_TRUE(h.done());
    EXPECT_EQ(engine.routines().count(), 0u);
}

}  // namespace
