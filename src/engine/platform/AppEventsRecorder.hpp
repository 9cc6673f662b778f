#pragma once
// An app-events sink for tests: keeps every event in order and lets a test play the SDK
// hiding and showing the app. The frame loop's thread only.

#include <string>
#include <vector>

#include "engine/platform/AppEventsSink.hpp"

namespace engine::platform {

class AppEventsRecorder final : public AppEventsSink {
  public:
    struct Event {
        std::string name;
        AppEventParameters parameters;
        bool operator==(const Event&) const = default;
    };

    void initialize(InitializedHandler on_initialized, VisibilityHandler on_visibility) override;
    bool is_initialized() const override { return initialized_; }
    void log_event(const std::string& name, const AppEventParameters& parameters) override {
        events_.push_back({name, parameters});
    }

    // Runs the visibility handler as the SDK would around its own screens.
    void set_app_shown(bool shown) {
        if (on_visibility_) on_visibility_(shown);
    }

    const std::vector<Event>& events() const { return events_; }
    int initialize_calls() const { return initialize_calls_; }

  private:
    std::vector<Event> events_;
    VisibilityHandler on_visibility_;
    bool initialized_ = false;
    int initialize_calls_ = 0;
};

}  // namespace engine::platform
