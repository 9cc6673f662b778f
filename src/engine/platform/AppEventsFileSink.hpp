#pragma once
// The desktop app-events sink: appends each event as one JSON line
// {"time": UTC ISO 8601, "event": name, "parameters": {...}} to a file. It owns only the
// file's path; each event opens, appends with a single write and closes, so lines from a
// crash are whole or missing. The frame loop's thread only.

#include <filesystem>
#include <string>

#include "engine/platform/AppEventsSink.hpp"

namespace engine::platform {

class AppEventsFileSink final : public AppEventsSink {
  public:
    explicit AppEventsFileSink(std::filesystem::path path) : path_(std::move(path)) {}

    // Nothing to set up on the desktop: reports success at once and never hides the app.
    void initialize(InitializedHandler on_initialized, VisibilityHandler on_visibility) override;
    bool is_initialized() const override { return initialized_; }
    void log_event(const std::string& name, const AppEventParameters& parameters) override;

    // Why the last event could not be written, or "" when it was.
    const std::string& last_error() const { return last_error_; }

  private:
    std::filesystem::path path_;
    bool initialized_ = false;
    std::string last_error_;
};

}  // namespace engine::platform
