#pragma once
// RotationForLoading: the spinning loader graphic. While its node is shown it turns clockwise
// every 0.01 s by twice the last frame's duration times `speed` degrees, shows its activity
// indicator (looked up in the scene when not set) and, when isDisplayText, the `loading` text
// in `loadingText`. Hiding the node stops it.

#include <string>

#include "engine/core/Controller.hpp"
#include "engine/ui/Text.hpp"

class ActivityIndicator;

class RotationForLoading : public engine::core::Controller {
public:
    std::string loading;
    float speed = 50;
    ActivityIndicator* activityIndicator = nullptr;
    bool isActivityIndicator = true;
    bool isLoaderScaleDown = false;
    bool isDisplayText = false;
    engine::ui::Text* loadingText = nullptr;

    void on_enable() override;

private:
    engine::core::Routine Spin();
};
