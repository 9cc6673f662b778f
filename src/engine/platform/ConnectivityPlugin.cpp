#include "engine/platform/ConnectivityPlugin.hpp"

namespace engine::platform {

void ConnectivityPlugin::poll() {
    // Messages posted by a sink while delivering wait for the next frame.
    std::deque<std::pair<std::string, std::string>> due;
    due.swap(queue_);
    for (const auto& [method, arg] : due) {
        if (sink_) sink_(method, arg);
    }
}

void ConnectivityPlugin::post(std::string method, std::string arg) {
    queue_.emplace_back(std::move(method), std::move(arg));
}

}  // namespace engine::platform
