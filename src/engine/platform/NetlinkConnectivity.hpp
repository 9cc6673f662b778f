#pragma once
// The desktop connectivity plug-in: watches the kernel's routing tables over rtnetlink.
// The machine counts as connected while a usable default route exists (IPv4 or IPv6), and
// always when the service runs on this machine (a loopback host). It owns one non-blocking
// netlink socket subscribed to link, address and route changes; the frame loop's thread
// alone may call it, and reports reach the sink from poll().

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/platform/ConnectivityPlugin.hpp"

namespace engine::platform {

class NetlinkConnectivity final : public ConnectivityPlugin {
  public:
    // `service_host` is the host of the service's base URL. `sys_class_net` is where the
    // kernel lists network interfaces; tests point it elsewhere.
    explicit NetlinkConnectivity(std::string service_host = {},
                                 std::filesystem::path sys_class_net = "/sys/class/net");
    ~NetlinkConnectivity() override;
    NetlinkConnectivity(const NetlinkConnectivity&) = delete;
    NetlinkConnectivity& operator=(const NetlinkConnectivity&) = delete;

    void setupReachability() override;
    bool isConnected() override;
    void unregisterConnectionListener() override;
    // "wifi" when the default route leaves through a wireless interface, "ethernet" for
    // any other interface, "none" without a default route.
    std::string getNetworkType() override;
    // The default route's interface name ("eth0"), or "none".
    std::string getConnetionType() override;
    // The interface's link speed ("1000 Mbps"), or "unknown" where the kernel gives none.
    std::string getNetworkSpeed() override;

    void poll() override;

    // 127.0.0.0/8, ::1 and "localhost", with or without IPv6 brackets.
    static bool is_loopback_host(std::string_view host);
    // The host part of an absolute URL ("https://user@host:8080/api/" gives "host").
    static std::string host_of_url(std::string_view url);

    // Whether the routing tables hold a usable default route, and its interface.
    struct DefaultRoute {
        bool present = false;
        std::string interface;
    };
    // Reads the main routing tables once; independent of any listener.
    static DefaultRoute read_default_route();

  private:
    // Drains pending change notices and re-reads the tables if any arrived; posts a report
    // when the connected state changed.
    void refresh();
    void apply(const DefaultRoute& route);

    bool loopback_;
    std::filesystem::path sys_class_net_;
    int events_fd_ = -1;
    DefaultRoute route_;
    bool connected_ = false;
};

}  // namespace engine::platform
