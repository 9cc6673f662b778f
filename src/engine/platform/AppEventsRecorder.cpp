/*
 * Records initialisation for tests: it counts the call, keeps the visibility handler for later and
 * reports success at once.
 */
#include "engine/platform/AppEventsRecorder.hpp"

namespace engine::platform {

void AppEventsRecorder::initialize(InitializedHandler on_initialized,
                                   VisibilityHandler on_visibility) {
    ++initialize_calls_;
    initialized_ = true;
    on_visibility_ = std::move(on_visibility);
    if (on_initialized) on_initialized(true);
}

}  // namespace engine::platform
