#pragma once
// BreathingGuide: the breathing demonstration of the release scenes: Wisp in a ring of light
// that widens while "Breathe in" shows and narrows while "Breathe out" shows, four seconds
// each way. It only draws; the scene's JournalAnimationUIManager decides when it shows. Main
// thread only.

#include <string>

#include "engine/core/Controller.hpp"

class BreathingGuide : public engine::core::Controller {
  public:
    static constexpr double kHalfBreath = 4.0;

    // The words for the moment `seconds` into the demonstration, and how open the ring is.
    static std::string Words(double seconds);
    static float Openness(double seconds);

    void on_enable() override;
    void update() override;
    void render(engine::render::Canvas& canvas) override;

  private:
    double elapsed_ = 0;
};
