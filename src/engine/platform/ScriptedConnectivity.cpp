/*
 * Answers from stored fields, and turns a scripted change into a message that goes from
 * set_connected through send to post. Messages sent while no listener is registered are dropped,
 * not kept for later.
 */
#include "engine/platform/ScriptedConnectivity.hpp"

namespace engine::platform {

void ScriptedConnectivity::setupReachability() {
    ++setup_calls_;
    registered_ = true;
}

bool ScriptedConnectivity::isConnected() {
    ++is_connected_calls_;
    return connected_;
}

void ScriptedConnectivity::unregisterConnectionListener() {
    registered_ = false;
}

void ScriptedConnectivity::set_connected(bool connected) {
    connected_ = connected;
    send(kConnectionStatusUpdate, connected ? kConnected : kDisconnected);
}

void ScriptedConnectivity::send(std::string method, std::string arg) {
    if (registered_) post(std::move(method), std::move(arg));
}

}  // namespace engine::platform
