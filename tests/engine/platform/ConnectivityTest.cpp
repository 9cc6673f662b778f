// The scripted plug-in and the rtnetlink plug-in, the latter on this machine's real
// routing tables and, where namespaces can be made, in an empty network namespace.

#include <gtest/gtest.h>

#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/NetlinkConnectivity.hpp"
#include "engine/platform/ScriptedConnectivity.hpp"

// POSIX leaves this declaration to the program; run passes it on so that spawned tools inherit the
// environment.
extern char** environ;

using namespace engine::platform;
using Messages = std::vector<std::pair<std::string, std::string>>;

namespace {

// The sink keeps a reference to messages, so the list has to exist for as long as the plug-in may
// deliver.
void record_into(ConnectivityPlugin& plugin, Messages& messages) {
    plugin.set_message_sink([&messages](const std::string& method, const std::string& arg) {
        messages.emplace_back(method, arg);
    });
}

TEST(ScriptedConnectivity, ReportsReachTheSinkOnlyFromPoll) {
    ScriptedConnectivity plugin(false);
    Messages messages;
    record_into(plugin, messages);

    // Before the listener is registered the answer changes but nothing is reported.
    plugin.set_connected(true);
    plugin.poll();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(plugin.isConnected());

    // The change made before this call is dropped, not held back: the list expected below starts
    // with the later Disconnected.
    plugin.setupReachability();
    EXPECT_TRUE(plugin.listener_registered());
    // Going off and on again queues two reports; they are not merged into the final state.
    plugin.set_connected(false);
    EXPECT_FALSE(plugin.isConnected());  // the answer changes at once
    plugin.set_connected(true);
    // send queues its text unchanged, hence the lower-case "connected" beside the plug-in's own
    // "Connected".
    plugin.send(kConnectionStatusUpdate, "connected");
    plugin.send(kNetworkSpeed, "54 Mbps");
    plugin.send(kNetworkSpeedError, "timeout");
    EXPECT_TRUE(messages.empty());
    plugin.poll();
    EXPECT_EQ(messages, (Messages{{"ConnectionStatusUpdate", "Disconnected"},
                                  {"ConnectionStatusUpdate", "Connected"},
                                  {"ConnectionStatusUpdate", "connected"},
                                  {"NetworkSpeed", "54 Mbps"},
                                  {"NetworkSpeedError", "timeout"}}));

    // Without a listener the answer still follows set_connected, but no report is queued, so the
    // count stays at five.
    plugin.unregisterConnectionListener();
    plugin.set_connected(false);
    plugin.poll();
    EXPECT_EQ(messages.size(), 5u);
    EXPECT_FALSE(plugin.isConnected());
    // The three calls are the ones written out in this test; poll and set_connected do not add to
    // the count.
    EXPECT_EQ(plugin.is_connected_calls(), 3);
}

// The sink changes the state while poll is delivering. poll may hand out only what was queued when
// it began, or a sink that keeps answering could hold it in one call for ever.
TEST(ScriptedConnectivity, MessagesSentWhileDeliveringWaitForTheNextPoll) {
    ScriptedConnectivity plugin;
    plugin.setupReachability();
    Messages messages;
    plugin.set_message_sink([&](const std::string& method, const std::string& arg) {
        messages.emplace_back(method, arg);
        if (arg == kConnected) plugin.set_connected(false);
    });
    plugin.set_connected(true);
    plugin.poll();
    EXPECT_EQ(messages, (Messages{{"ConnectionStatusUpdate", "Connected"}}));
    plugin.poll();
    EXPECT_EQ(messages.back(),
              (std::pair<std::string, std::string>{"ConnectionStatusUpdate", "Disconnected"}));
}

TEST(NetlinkConnectivity, LoopbackHostsAndUrlHosts) {
    // The whole 127 block counts, as do the bracketed IPv6 form found in URLs and "localhost" in
    // any letter case.
    for (const char* host : {"127.0.0.1", "127.3.2.1", "::1", "[::1]", "localhost", "LocalHost"}) {
        EXPECT_TRUE(NetlinkConnectivity::is_loopback_host(host)) << host;
    }
    // The last name only begins like a loopback address and may resolve to anywhere, so a prefix
    // match is not enough.
    for (const char* host : {"", "128.0.0.1", "10.0.0.1", "::2", "localhost.example.com",
                             "api.example.com", "127.0.0.1.example.com"}) {
        EXPECT_FALSE(NetlinkConnectivity::is_loopback_host(host)) << host;
    }
    struct Case {
        const char* url;
        const char* host;
    };
    // Port, user part and query are cut off, but IPv6 brackets stay, which is_loopback_host
    // accepts. Text that is no URL gives an empty host, and that does not count as loopback.
    for (const Case& c : std::vector<Case>{{"https://api.example.com/api/", "api.example.com"},
                                           {"http://127.0.0.1:8080/api/", "127.0.0.1"},
                                           {"http://[::1]:9000/api/", "[::1]"},
                                           {"https://u:p@host.org?x=1", "host.org"},
                                           {"not a url", ""}}) {
        EXPECT_EQ(NetlinkConnectivity::host_of_url(c.url), c.host) << c.url;
    }
}

// The first line of a command's standard output, or "" when there is none.
std::string first_line_of(const std::string& command) {
    std::string line;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        if (fgets(buffer, sizeof buffer, pipe)) line = buffer;
        // Besides closing the stream, this waits for the shell, so no finished child is left over.
        pclose(pipe);
    }
    return line;
}

bool has_ip_tool() {
    // The shell also returns a non-zero status when it cannot find the tool.
    return std::system("ip -V >/dev/null 2>&1") == 0;
}

TEST(NetlinkConnectivity, AgreesWithTheRoutingTablesOfThisMachine) {
    if (!has_ip_tool()) GTEST_SKIP() << "the ip tool is not installed";
    // Usable default routes of the main tables, as `ip` shows them.
    auto usable = [](const std::string& line) {
        // The line must begin with "default", so an "unreachable default" route does not count,
        // nor does one whose link has no carrier.
        return !line.empty() && line.find("linkdown") == std::string::npos &&
               line.rfind("default", 0) == 0;
    };
    // Errors are discarded, so a failing query leaves an empty line, which counts as no route.
    std::string v4 = first_line_of("ip -4 route show default 2>/dev/null");
    std::string v6 = first_line_of("ip -6 route show default 2>/dev/null");
    bool expected = usable(v4) || usable(v6);

    NetlinkConnectivity plugin("api.example.com");
    Messages messages;
    record_into(plugin, messages);
    plugin.setupReachability();
    EXPECT_EQ(plugin.isConnected(), expected) << v4 << v6;
    plugin.poll();
    EXPECT_TRUE(messages.empty());  // registering reports nothing by itself

    if (expected) {
        // With both routes usable the IPv4 one is expected, so the plug-in has to prefer it as
        // well.
        std::string line = usable(v4) ? v4 : v6;
        // The 5 is the length of " dev ": from "default dev eth0 scope link" the two cuts leave
        // "eth0".
        std::string device = line.substr(line.find(" dev ") + 5);
        device = device.substr(0, device.find(' '));
        EXPECT_EQ(plugin.getConnetionType(), device);
        // The kernel gives Wi-Fi interfaces this directory; a route through any other device is
        // expected to be called ethernet.
        bool wireless = std::filesystem::exists("/sys/class/net/" + device + "/wireless");
        EXPECT_EQ(plugin.getNetworkType(), wireless ? "wifi" : "ethernet");
    } else {
        EXPECT_EQ(plugin.getNetworkType(), "none");
        EXPECT_EQ(plugin.getConnetionType(), "none");
    }
    plugin.unregisterConnectionListener();
    EXPECT_EQ(plugin.isConnected(), expected);
}

TEST(NetlinkConnectivity, WirelessInterfaceIsWifi) {
    auto route = NetlinkConnectivity::read_default_route();
    if (!route.present) GTEST_SKIP() << "this machine has no default route";
    // A copy of the interface list in which the route's interface is wireless.
    auto root =
        std::filesystem::temp_directory_path() / ("wisp-sysnet-" + std::to_string(getpid()));
    // The name comes from the real route so that the plug-in's lookup lands in this tree; the
    // process id keeps parallel runs apart.
    std::filesystem::create_directories(root / route.interface / "wireless");
    NetlinkConnectivity plugin("", root);
    plugin.setupReachability();
    EXPECT_EQ(plugin.getNetworkType(), "wifi");
    EXPECT_EQ(plugin.getNetworkSpeed(), "unknown");
    // The temporary stream closes at the end of this statement, so the text is on file before the
    // next query. That query must read the file afresh and drop the newline.
    std::ofstream(root / route.interface / "speed") << "1000\n";
    EXPECT_EQ(plugin.getNetworkSpeed(), "1000 Mbps");
    std::filesystem::remove_all(root);
}

// The result must not depend on the routing tables: it holds on a machine without a default route
// too.
TEST(NetlinkConnectivity, LoopbackServiceIsAlwaysReachable) {
    NetlinkConnectivity plugin(NetlinkConnectivity::host_of_url("http://127.0.0.1:8080/api/"));
    Messages messages;
    record_into(plugin, messages);
    plugin.setupReachability();
    EXPECT_TRUE(plugin.isConnected());
    plugin.poll();
    EXPECT_TRUE(messages.empty());
}

// Returns the exit code, or -1 when the program cannot be started or is ended by a signal. args
// must hold at least the program name; it is taken by value because argv needs pointers to
// writable strings.
int run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // Waiting here means a route change has been made, or has failed, before the caller polls for
    // it.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Polls until a report arrives or two seconds pass; returns the reports.
Messages poll_for_report(NetlinkConnectivity& plugin, Messages& messages) {
    // Earlier reports are cleared so that they are not taken for the answer to the latest change.
    // The kernel's notice arrives on its own time, hence the retries.
    messages.clear();
    for (int i = 0; i < 200 && messages.empty(); ++i) {
        plugin.poll();
        if (messages.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return messages;
}

// Runs in a child process inside a new, empty network namespace and writes one line per
// observation; the parent checks them.
void observe_in_fresh_namespace(int out) {
    std::ostringstream report;
    // A socket belongs to the namespace it was opened in, so the plug-in must be created after the
    // switch, not handed over from the parent.
    NetlinkConnectivity plugin("api.example.com");
    Messages messages;
    record_into(plugin, messages);
    plugin.setupReachability();
    // A bool prints as 0 or 1, so a namespace without routes gives "empty 0 none".
    report << "empty " << plugin.isConnected() << ' ' << plugin.getNetworkType() << '\n';

    // A new namespace has only the loopback interface, and it is down; a route through it is
    // refused until it is up.
    run({"ip", "link", "set", "lo", "up"});
    run({"ip", "route", "add", "default", "dev", "lo"});
    for (auto& [method, arg] : poll_for_report(plugin, messages)) {
        report << "added " << method << ' ' << arg << '\n';
    }
    report << "route " << plugin.isConnected() << ' ' << plugin.getConnetionType() << '\n';

    run({"ip", "route", "del", "default", "dev", "lo"});
    for (auto& [method, arg] : poll_for_report(plugin, messages)) {
        report << "removed " << method << ' ' << arg << '\n';
    }
    report << "gone " << plugin.isConnected() << '\n';
    std::string text = report.str();
    // The report is far smaller than a pipe's buffer, so a single write does not block.
    ssize_t written = write(out, text.data(), text.size());
    (void)written;
}

TEST(NetlinkConnectivity, FollowsRouteChangesInAFreshNetworkNamespace) {
    if (!has_ip_tool()) GTEST_SKIP() << "the ip tool is not installed";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Only the child changes its namespace; the test process keeps its own network for the tests
    // that follow.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        // A network namespace alone needs privileges; the second attempt adds a user namespace,
        // which may be allowed without them. Status 77 tells the parent that both failed.
        if (unshare(CLONE_NEWNET) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) _exit(77);
        observe_in_fresh_namespace(fds[1]);
        // _exit skips exit handlers and the output buffers copied from the parent, which would
        // otherwise be flushed twice.
        _exit(0);
    }
    // While the parent held a write end open, the read loop below would never see the end of the
    // pipe.
    close(fds[1]);
    std::string report;
    char buffer[1024];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no network namespace can be made here";
    // Each route change must bring exactly one report: a second one in the same poll would add a
    // line and fail the comparison.
    EXPECT_EQ(report,
              "empty 0 none\n"
              "added ConnectionStatusUpdate Connected\n"
              "route 1 lo\n"
              "removed ConnectionStatusUpdate Disconnected\n"
              "gone 0\n");
}

}  // namespace
