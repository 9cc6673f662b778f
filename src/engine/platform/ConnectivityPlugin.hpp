#pragma once
// The connectivity plug-in as the app sees it: the calls the monitor makes by name, and
// the messages the plug-in sends back. Drivers watch the network their own way; every
// message reaches the sink on the thread that calls poll() (the frame loop's, once per
// frame), never from inside another call. Only that thread may use a plug-in.

#include <deque>
#include <functional>
#include <string>
#include <utility>

namespace engine::platform {

inline constexpr const char* kConnectionStatusUpdate = "ConnectionStatusUpdate";
inline constexpr const char* kNetworkSpeed = "NetworkSpeed";
inline constexpr const char* kNetworkSpeedError = "NetworkSpeedError";
inline constexpr const char* kConnected = "Connected";
inline constexpr const char* kDisconnected = "Disconnected";

class ConnectivityPlugin {
  public:
    using MessageSink = std::function<void(const std::string& method, const std::string& arg)>;

    virtual ~ConnectivityPlugin() = default;

    // Registers the plug-in's connection listener; reports start after this call.
    virtual void setupReachability() = 0;
    // Asked afresh on every call: true when a request can be sent now.
    virtual bool isConnected() = 0;
    // Removes the listener; no further reports are sent.
    virtual void unregisterConnectionListener() = 0;
    // "wifi" on a wireless network; other answers are the driver's own.
    virtual std::string getNetworkType() = 0;
    virtual std::string getConnetionType() = 0;
    virtual std::string getNetworkSpeed() = 0;

    void set_message_sink(MessageSink sink) { sink_ = std::move(sink); }

    // Picks up what changed since the last frame and delivers the queued messages.
    virtual void poll();

  protected:
    // Queues a message for the next poll().
    void post(std::string method, std::string arg);

  private:
    MessageSink sink_;
    std::deque<std::pair<std::string, std::string>> queue_;
};

}  // namespace engine::platform
