#pragma once
// BurialAnimation: the burial animation. The entry, folded into a note, drifts down into a
// small wooden box; the lid closes, the box sinks into the garden soil, and a sprout grows
// over it. When it has played out it calls the scene's JournalAnimationManager once. Laid out
// by BuildJournalBuryScene; main thread only.

#include "engine/core/Controller.hpp"

class JournalAnimationManager;

class BurialAnimation : public engine::core::Controller {
  public:
    JournalAnimationManager* animationManager = nullptr;

    static constexpr double kLength = 7.0;

    double elapsed() const { return elapsed_; }
    bool finished() const { return finished_; }

    void update() override;
    void render(engine::render::Canvas& canvas) override;

  private:
    double elapsed_ = 0;
    bool finished_ = false;
};
