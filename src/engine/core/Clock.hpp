#pragma once
// The virtual clock of the frame loop. The engine advances it once per frame by the frame's
// duration (real time in a window, a fixed 1/60 s headless); game code reads it through
// Engine::clock(). Scaled time stops when time_scale is 0; unscaled time never stops.

#include <cstdint>

namespace engine::core {

class Clock {
public:
    static constexpr double kHeadlessFrame = 1.0 / 60.0;
    static constexpr double kFixedStep = 1.0 / 50.0;

    double time() const { return time_; }
    double unscaled_time() const { return unscaled_time_; }
    float delta_time() const { return static_cast<float>(delta_); }
    float unscaled_delta_time() const { return static_cast<float>(unscaled_delta_); }
    double fixed_delta_time() const { return kFixedStep; }
    float time_scale() const { return time_scale_; }
    void set_time_scale(float scale) { time_scale_ = scale < 0 ? 0 : scale; }
    std::int64_t frame_count() const { return frame_; }

    // Starts a new frame that lasts `seconds` of unscaled time.
    void advance(double seconds) {
        unscaled_delta_ = seconds;
        delta_ = seconds * time_scale_;
        unscaled_time_ += unscaled_delta_;
        time_ += delta_;
        ++frame_;
    }

private:
    double time_ = 0, unscaled_time_ = 0, delta_ = 0, unscaled_delta_ = 0;
    float time_scale_ = 1.0f;
    std::int64_t frame_ = 0;
};

}  // namespace engine::core
