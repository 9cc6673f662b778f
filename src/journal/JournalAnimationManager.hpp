#pragma once
// JournalAnimationManager: the hook a release scene's animation calls when it has played out;
// it hands over to the scene's JournalAnimationUIManager. No state; main thread only.

#include "engine/core/Controller.hpp"

class JournalAnimationManager : public engine::core::Controller {
  public:
    void ChangeScene();
};
