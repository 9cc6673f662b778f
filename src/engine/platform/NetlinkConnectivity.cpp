/*
 * Tells whether the machine has a default route, and over which interface, by asking the kernel's
 * routing tables through netlink. setupReachability() subscribes to change notices and takes the
 * first reading; after that refresh() drains the notices and reads the tables again only when some
 * arrived. apply() stores the new reading and posts a status update when the connected state
 * flips. If the subscription fails, the queries read the tables each time. A loopback service host
 * counts as connected whatever the routes say.
 */
#include "engine/platform/NetlinkConnectivity.hpp"

#include <arpa/inet.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <limits>
#include <vector>

namespace engine::platform {

namespace {

struct Candidate {
    // The route's metric; lower is preferred.
    std::uint32_t priority = 0;
    int family = 0;
    int ifindex = 0;
};

// Fills `out` from a usable default route of the main table; other messages give false.
bool parse_default_route(const nlmsghdr* header, Candidate& out) {
    if (header->nlmsg_type != RTM_NEWROUTE) return false;
    const auto* route = static_cast<const rtmsg*>(NLMSG_DATA(header));
    if (route->rtm_family != AF_INET && route->rtm_family != AF_INET6) return false;
    if (route->rtm_dst_len != 0 || route->rtm_type != RTN_UNICAST) return false;
    if (route->rtm_flags & RTNH_F_LINKDOWN) return false;

    // The header field has only 8 bits; an RTA_TABLE attribute carries the full number and
    // replaces it below.
    std::uint32_t table = route->rtm_table;
    // The kernel leaves the attribute out for metric 0, so 0 is the right default.
    std::uint32_t priority = 0;
    int ifindex = 0;
    int length = static_cast<int>(RTM_PAYLOAD(header));
    // RTA_OK checks each attribute against the bytes left, and RTA_NEXT lowers that count as it
    // advances.
    for (const rtattr* attr = RTM_RTA(route); RTA_OK(attr, length); attr = RTA_NEXT(attr, length)) {
        switch (attr->rta_type) {
            case RTA_TABLE:
                table = *static_cast<const std::uint32_t*>(RTA_DATA(attr));
                break;
            case RTA_PRIORITY:
                priority = *static_cast<const std::uint32_t*>(RTA_DATA(attr));
                break;
            case RTA_OIF:
                ifindex = *static_cast<const int*>(RTA_DATA(attr));
                break;
            case RTA_MULTIPATH: {
                // A route over several next hops: the first usable one names the interface.
                const auto* hop = static_cast<const rtnexthop*>(RTA_DATA(attr));
                int left = static_cast<int>(RTA_PAYLOAD(attr));
                // Stops at the first usable hop or at a record that does not fit in the bytes
                // left. The lower bound on rtnh_len also guarantees progress, since a length of 0
                // would never advance.
                while (ifindex == 0 && left >= static_cast<int>(sizeof(rtnexthop)) &&
                       hop->rtnh_len >= sizeof(rtnexthop) && hop->rtnh_len <= left) {
                    if (!(hop->rtnh_flags & (RTNH_F_DEAD | RTNH_F_LINKDOWN))) {
                        ifindex = hop->rtnh_ifindex;
                    }
                    left -= RTNH_ALIGN(hop->rtnh_len);
                    hop = RTNH_NEXT(hop);
                }
                break;
            }
        }
    }
    // Tested only after the loop, because the attributes can change both values.
    if (table != RT_TABLE_MAIN || ifindex == 0) return false;
    out = {priority, route->rtm_family, ifindex};
    return true;
}

std::string interface_name(int ifindex) {
    char name[IF_NAMESIZE] = {};
    // The interface may have gone since the route was read; the name is then empty, and callers
    // must allow for that.
    if (if_indextoname(static_cast<unsigned>(ifindex), name) == nullptr) return {};
    return name;
}

}  // namespace

NetlinkConnectivity::NetlinkConnectivity(std::string service_host,
                                         std::filesystem::path sys_class_net)
    : loopback_(is_loopback_host(service_host)), sys_class_net_(std::move(sys_class_net)) {}

NetlinkConnectivity::~NetlinkConnectivity() {
    unregisterConnectionListener();
}

NetlinkConnectivity::DefaultRoute NetlinkConnectivity::read_default_route() {
    DefaultRoute result;
    // Uses a socket of its own, so the dump's replies do not mix with the notices arriving on
    // events_fd_.
    int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) return result;
    // The kernel answers a dump at once; the limit only guards against a stuck socket.
    timeval limit{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);

    struct {
        nlmsghdr header;
        rtmsg route;
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtmsg));
    request.header.nlmsg_type = RTM_GETROUTE;
    // The dump flag asks for the whole table instead of one route, and AF_UNSPEC below covers IPv4
    // and IPv6 together.
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = 1;
    request.route.rtm_family = AF_UNSPEC;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (sendto(fd, &request, request.header.nlmsg_len, 0, reinterpret_cast<sockaddr*>(&kernel),
               sizeof kernel) < 0) {
        close(fd);
        return result;
    }

    bool found = false;
    Candidate best;
    std::vector<char> buffer(32768);
    bool done = false;
    while (!done) {
        // A dump may take several reads, each holding several messages, until NLMSG_DONE. If the
        // time limit strikes first, recv fails and the best route found so far is used.
        ssize_t received = recv(fd, buffer.data(), buffer.size(), 0);
        if (received < 0 && errno == EINTR) continue;
        if (received <= 0) break;
        int length = static_cast<int>(received);
        for (auto* header = reinterpret_cast<nlmsghdr*>(buffer.data()); NLMSG_OK(header, length);
             header = NLMSG_NEXT(header, length)) {
            if (header->nlmsg_type == NLMSG_DONE || header->nlmsg_type == NLMSG_ERROR) {
                done = true;
                break;
            }
            Candidate candidate;
            if (!parse_default_route(header, candidate)) continue;
            // The route with the lowest metric carries the traffic; IPv4 wins a tie.
            bool better = !found || candidate.priority < best.priority ||
                          (candidate.priority == best.priority && candidate.family == AF_INET &&
                           best.family != AF_INET);
            // With metrics 600 and 100 the route with 100 is kept, whichever comes first.
            if (better) {
                best = candidate;
                found = true;
            }
        }
    }
    close(fd);
    if (found) {
        // A route counts as present even when its interface name could not be found.
        result.present = true;
        result.interface = interface_name(best.ifindex);
    }
    return result;
}

void NetlinkConnectivity::setupReachability() {
    // A repeated call keeps the existing subscription and only reads the route again.
    if (events_fd_ < 0) {
        int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
        if (fd >= 0) {
            sockaddr_nl local{};
            local.nl_family = AF_NETLINK;
            // Link, address and route changes can each alter which default route is usable.
            local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR |
                              RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
            if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0) {
                events_fd_ = fd;
            } else {
                close(fd);
            }
        }
    }
    // Subscribed first and read second, so no change falls between the two.
    route_ = read_default_route();
    // Set directly and not through apply(), so the first reading posts no status update.
    connected_ = loopback_ || route_.present;
}

void NetlinkConnectivity::unregisterConnectionListener() {
    if (events_fd_ >= 0) close(events_fd_);
    // The -1 makes a second call harmless and switches refresh() to reading the tables every time.
    events_fd_ = -1;
}

void NetlinkConnectivity::refresh() {
    if (events_fd_ < 0) {
        // Without a listener there is no notice of changes, so every question reads afresh.
        route_ = read_default_route();
        connected_ = loopback_ || route_.present;
        return;
    }
    bool changed = false;
    // The notices are counted as a sign of change and never parsed, so one cut short by this
    // buffer does no harm. A burst of ten still costs a single read of the tables.
    char buffer[8192];
    for (;;) {
        ssize_t received = recv(events_fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (received > 0) {
            changed = true;
            continue;
        }
        if (received < 0 && errno == EINTR) continue;
        // ENOBUFS means notices were lost: the tables are re-read either way.
        if (received < 0 && errno == ENOBUFS) {
            changed = true;
            continue;
        }
        // Normally EAGAIN, meaning that the queue is empty.
        break;
    }
    if (changed) apply(read_default_route());
}

void NetlinkConnectivity::apply(const DefaultRoute& route) {
    route_ = route;
    bool connected = loopback_ || route_.present;
    // Moving from one interface to another updates route_ but posts nothing, as the connected
    // state stays true.
    if (connected != connected_) {
        connected_ = connected;
        post(kConnectionStatusUpdate, connected ? kConnected : kDisconnected);
    }
}

bool NetlinkConnectivity::isConnected() {
    if (loopback_) return true;
    refresh();
    return connected_;
}

void NetlinkConnectivity::poll() {
    // Without a subscription the tables are not read here; the base class's poll() still runs.
    if (events_fd_ >= 0) refresh();
    ConnectivityPlugin::poll();
}

std::string NetlinkConnectivity::getNetworkType() {
    refresh();
    if (!route_.present) return "none";
    std::error_code error;
    // Linux shows a "wireless" entry for Wi-Fi interfaces. Any other interface with a default
    // route, and a failed lookup too, is reported as "ethernet".
    if (!route_.interface.empty() &&
        std::filesystem::exists(sys_class_net_ / route_.interface / "wireless", error)) {
        return "wifi";
    }
    return "ethernet";
}

std::string NetlinkConnectivity::getConnetionType() {
    refresh();
    if (!route_.present || route_.interface.empty()) return "none";
    return route_.interface;
}

std::string NetlinkConnectivity::getNetworkSpeed() {
    refresh();
    if (!route_.present || route_.interface.empty()) return "unknown";
    std::ifstream file(sys_class_net_ / route_.interface / "speed");
    // The kernel gives the speed in Mbit/s, so 1000 becomes "1000 Mbps"; some drivers report -1
    // when it is unknown.
    long long speed = -1;
    // Reading fails for interfaces without a link speed (wireless, virtual, down).
    if (!(file >> speed) || speed <= 0) return "unknown";
    return std::to_string(speed) + " Mbps";
}

bool NetlinkConnectivity::is_loopback_host(std::string_view host) {
    // host_of_url() keeps the brackets of an IPv6 address, while inet_pton does not accept them:
    // "[::1]" becomes "::1".
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    std::string lower(host);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "localhost" || lower == "localhost.") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, lower.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, lower.c_str(), &v6) == 1) {
        return IN6_IS_ADDR_LOOPBACK(&v6);
    }
    return false;
}

std::string NetlinkConnectivity::host_of_url(std::string_view url) {
    auto scheme = url.find("://");
    if (scheme == std::string_view::npos) return {};
    std::string_view rest = url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    // An IPv6 address contains colons, so it is cut at its closing bracket instead of at the port:
    // "[::1]:80" gives "[::1]".
    if (!rest.empty() && rest.front() == '[') {
        auto close = rest.find(']');
        return std::string(close == std::string_view::npos ? rest : rest.substr(0, close + 1));
    }
    return std::string(rest.substr(0, rest.find(':')));
}

}  // namespace engine::platform
