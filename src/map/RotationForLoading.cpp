/*
 * Restarts the spin, indicator and text each time the node is enabled.
 */
#include "map/RotationForLoading.hpp"

#include "engine/core/Engine.hpp"
#include "map/ActivityIndicator.hpp"

void RotationForLoading::on_enable() {
    if (isActivityIndicator) {
        // Looked up once, then kept for later showings.
        if (!activityIndicator) activityIndicator = engine().find_object<ActivityIndicator>(true);
        if (activityIndicator) activityIndicator->ShowIndicator();
        if (isLoaderScaleDown) node().local_scale = {0.3f, 0.3f, 0.3f};
    }
    start_routine(Spin());
    if (isDisplayText && loadingText) loadingText->set_text(loading);
}

engine::core::Routine RotationForLoading::Spin() {
    // The engine's angles run clockwise on screen, so the turn is positive here.
    for (;;) {
        co_await engine::core::wait(0.01);
        // With a 0.016 s frame and speed 50, one step is 1.6 degrees.
        node().local_rotation += 2.0f * engine().clock().delta_time() * speed;
    }
}
