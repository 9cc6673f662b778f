/*
 * Answers connectivity questions from the platform plug-in and relays its messages to listeners.
 * The first monitor to wake becomes the instance, moves its node out of scene unloading and
 * installs a message sink that sorts messages by method name. Disabling ends the plug-in's
 * listening, and destruction takes the sink away. Background and quit events are passed to a
 * static hook.
 */
#include "core/net/InternetReachability.hpp"

#include <algorithm>
#include <cctype>

#include "core/net/Services.hpp"
#include "engine/core/Engine.hpp"
#include "engine/data/Console.hpp"
#include "engine/platform/ConnectivityPlugin.hpp"

InternetReachability* InternetReachability::instance = nullptr;
std::function<void()> InternetReachability::onApplicationEnd;

engine::platform::ConnectivityPlugin* InternetReachability::plugin() {
    // Only the pointer is kept; while it is null, each call looks again, so a plug-in supplied
    // later is still found.
    if (!_pluginClass) _pluginClass = Services::Get().connectivity;
    return _pluginClass;
}

bool InternetReachability::IsConnected() {
    if (instance) return instance->isConnected();
    auto* p = Services::Get().connectivity;
    return p && p->isConnected();
}

bool InternetReachability::isConnected() {
    auto* p = plugin();
    return p && p->isConnected();
}

NetworkType InternetReachability::GetNetworkType() {
    auto* p = plugin();
    std::string type = p ? p->getNetworkType() : "";
    // The unsigned char parameter matters: tolower is undefined for negative char values.
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Anything but "wifi" in any letter case counts as CELLULAR, even the empty text of a missing
    // plug-in; NONE and LAN are never returned.
    return type == "wifi" ? NetworkType::WIFI : NetworkType::CELLULAR;
}

std::string InternetReachability::GetConnectionType() {
    auto* p = plugin();
    return p ? p->getConnetionType() : "";
}

void InternetReachability::GetNetworkSpeed(StringHandler handler) {
    // Replaces earlier speed handlers. The new one gets the current reading at once, "" without a
    // plug-in, and stays registered for later NetworkSpeed messages.
    OnNetworkSpeed = {std::move(handler)};
    auto* p = plugin();
    const std::string speed = p ? p->getNetworkSpeed() : "";
    if (OnNetworkSpeed.front()) OnNetworkSpeed.front()(speed);
}

void InternetReachability::ConnectionStatusUpdate(const std::string& value) {
    engine::data::Console::log("Connection status: " + value);
    auto listeners = OnConnectionStatusUpdate;  // a listener may replace the list
    for (auto& listener : listeners)
        if (listener) listener(value);
}

void InternetReachability::NetworkSpeed(const std::string& value) {
    // Iterates over a copy, because a listener may call GetNetworkSpeed, which replaces the list.
    auto listeners = OnNetworkSpeed;
    for (auto& listener : listeners)
        if (listener) listener(value);
}

// Errors reach the same listeners as readings, so a listener can't tell them apart by the call.
void InternetReachability::NetworkSpeedError(const std::string& value) { NetworkSpeed(value); }

void InternetReachability::awake() {
    auto* p = plugin();
    if (instance && instance != this) {
        // A second monitor registers too, then its host goes; the first stays the listener.
        if (p) p->setupReachability();
        node().destroy();
        return;
    }
    instance = this;
    engine().dont_destroy_on_load(node());
    if (p) {
        // The sink captures a raw this, so it must not outlive the monitor; on_destroy clears it.
        p->set_message_sink([this](const std::string& method, const std::string& arg) {
            if (method == "ConnectionStatusUpdate") ConnectionStatusUpdate(arg);
            else if (method == "NetworkSpeed") NetworkSpeed(arg);
            else if (method == "NetworkSpeedError") NetworkSpeedError(arg);
        });
        p->setupReachability();
        listening_ = true;
    }
}

void InternetReachability::on_disable() {
    // listening_ keeps a repeated disable from unregistering twice, and the instance check keeps a
    // surplus monitor from cutting off the first.
    if (instance == this && listening_ && plugin()) {
        plugin()->unregisterConnectionListener();
        listening_ = false;
    }
}

void InternetReachability::on_destroy() {
    if (instance == this) {
        if (plugin()) plugin()->set_message_sink({});
        instance = nullptr;
    }
}

void InternetReachability::on_application_pause(bool paused) {
    // Runs on pausing, not on resuming. A pause followed by a quit calls the hook twice, so it has
    // to bear repetition.
    if (instance == this && paused && onApplicationEnd) onApplicationEnd();
}

void InternetReachability::on_application_quit() {
    if (instance == this && onApplicationEnd) onApplicationEnd();
}
