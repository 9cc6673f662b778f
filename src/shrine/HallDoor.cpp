/*
 * Eases a hall's door by a fixed share of the remaining distance per call, so its pace follows the
 * frame rate. Closing wins when both flags are set.
 */
#include "shrine/HallDoor.hpp"

#include <cmath>

#include "core/state/AppUtility.hpp"
#include "core/state/Logger.hpp"
#include "engine/core/Node.hpp"
#include "map/ActivityIndicator.hpp"

void HallDoor::Step(engine::core::Node* door, bool& isClosing, bool& isOpening, ActivityIndicator* activity) {
    if (!door) return;
    float& x = door->local_position.x;
    if (isClosing) {
        x += (0 - x) / 25;
        if (std::fabs(x) < 0.001f) isClosing = false;
    } else if (isOpening) {
        x += (-0.3f - x) / 50;
        // From x = 0 this takes 55 calls and ends near -0.2, so the scene changes before the door
        // has slid all the way.
        if (std::fabs(x + 0.3f) < 0.1f) {
            isOpening = false;
            Logger::EndModule();
            AppUtility::isSomethingInProgress = false;
            if (activity) activity->ShowIndicator();
            AppUtility::LoadScene(AppUtility::sceneToBeLoaded.value_or(SceneName::ShrineModule));
        }
    }
}
