#pragma once
// ActivityIndicator: the screen's busy indicator, shown while a request or a scene load runs.
// It sits on its own view node (a screen-wide veil with a spinner), which ShowIndicator shows
// and HideIndicator hides; the spinner (`loading`) is the RotationForLoading among its children.

#include <string>

#include "engine/core/Controller.hpp"

class RotationForLoading;

class ActivityIndicator : public engine::core::Controller {
public:
    RotationForLoading* loading = nullptr;

    void ShowIndicator();
    void ShowIndicator(const std::string& loadingText);
    void HideIndicator();
    bool IsShown() const;

    void awake() override;

private:
    RotationForLoading* Spinner();
};
