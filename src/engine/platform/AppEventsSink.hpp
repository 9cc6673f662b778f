#pragma once
// Where the app's analytics events go: the phone's app-events SDK, a file on the desktop,
// or a recorder in tests. Events carry a name and named parameters; the sink queues and
// sends them on its own and reports nothing back. The frame loop's thread only; the
// handlers given to initialize() run on it.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace engine::platform {

using AppEventValue = std::variant<std::string, std::int64_t>;
using AppEventParameters = std::map<std::string, AppEventValue>;

class AppEventsSink {
  public:
    // Called once initialisation has finished, with whether it succeeded.
    using InitializedHandler = std::function<void(bool initialized)>;
    // Called when the SDK hides the app behind its own screens (false) and shows it again.
    using VisibilityHandler = std::function<void(bool shown)>;

    virtual ~AppEventsSink() = default;

    virtual void initialize(InitializedHandler on_initialized, VisibilityHandler on_visibility) = 0;
    virtual bool is_initialized() const = 0;
    virtual void log_event(const std::string& name, const AppEventParameters& parameters) = 0;
};

}  // namespace engine::platform
