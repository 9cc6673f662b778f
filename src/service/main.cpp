// wisp-service: the reference REST service on its own.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "service/Service.hpp"

namespace {

const char* const kHelp =
    "Usage: wisp-service [OPTION]...\n"
    "Serves the Wisp REST API (under /api/) over HTTP, or HTTPS with --cert and --key.\n"
    "\n"
    "  --db FILE|URL            the database: an SQLite file, or a PostgreSQL address\n"
    "                           (postgresql://user:password@host:5432/name); several\n"
    "                           instances may share one PostgreSQL database.\n"
    "                           Default: $XDG_DATA_HOME/wisp-service/wisp.db\n"
    "  --host ADDRESS           the address to listen on (default 127.0.0.1)\n"
    "  --port N                 the port to listen on, 1 to 65535 (default 8080); a port\n"
    "                           in use is refused\n"
    "  --public-url URL         the address clients reach the service under, ending in\n"
    "                           /api/ (https://wisp.example.org/api/); mailed links and\n"
    "                           painting addresses are built from it. Needed when the\n"
    "                           host is not a loopback address\n"
    "  --cert FILE --key FILE   serve HTTPS with this PEM certificate and key\n"
    "  --outbox DIR             where mails are written (default: outbox beside the\n"
    "                           SQLite file, or in the data folder)\n"
    "  --files DIR              where paintings of older versions were kept; they are\n"
    "                           moved into the database at the first start\n"
    "  --seed FILE              content for a new database (default: built in)\n"
    "  --threads N              worker threads for requests, 1 to 256 (default 64); on\n"
    "                           PostgreSQL a write holds its thread until it is on disk\n"
    "  --db-connections N       PostgreSQL connections of this instance, 1 to 1000\n"
    "                           (default 16), each carrying one write until it is on\n"
    "                           disk; all instances together must stay under the\n"
    "                           server's max_connections\n"
    "  --password-cost LEVEL    interactive (default), moderate or minimal\n"
    "  --token-idle-days N      a sign-in token unused for N days expires (default 30)\n"
    "  --max-connections N      open connections in all (default 4096)\n"
    "  --max-connections-per-address N\n"
    "                           open connections from one client address (default 64)\n"
    "  --help                   show this help and exit\n"
    "  --version                show the version and exit\n"
    "\n"
    "Exit status: 0 when stopped by SIGINT or SIGTERM, 1 when it cannot start,\n"
    "2 for a wrong command line.\n";

[[noreturn]] void refuse(const std::string& message) {
    std::fprintf(stderr, "wisp-service: %s\nTry 'wisp-service --help' for more.\n",
                 message.c_str());
    std::exit(2);
}

long number(const std::string& option, const std::string& text, long low, long high) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < low || v > high)
        refuse("the value of " + option + " must be a whole number from " + std::to_string(low) +
               " to " + std::to_string(high) + ", not '" + text + "'");
    return v;
}

bool isLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

std::filesystem::path dataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "wisp-service";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "wisp-service";
    return std::filesystem::current_path();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace wisp::service;
    ServiceSettings settings;
    settings.port = 8080;
    bool haveDb = false;
    using Setter = std::function<void(const std::string&, const std::string&)>;
    const std::map<std::string, Setter> options{
        {"--port", [&](auto& o, auto& v) { settings.port = static_cast<int>(number(o, v, 1, 65535)); }},
        {"--db",
         [&](auto&, auto& v) {
             haveDb = true;
             if (v.rfind("postgresql://", 0) == 0 || v.rfind("postgres://", 0) == 0)
                 settings.databaseUrl = v;
             else
                 settings.database = v;
         }},
        {"--host", [&](auto&, auto& v) { settings.host = v; }},
        {"--cert", [&](auto&, auto& v) { settings.certificate = v; }},
        {"--key", [&](auto&, auto& v) { settings.privateKey = v; }},
        {"--outbox", [&](auto&, auto& v) { settings.outbox = v; }},
        {"--files", [&](auto&, auto& v) { settings.files = v; }},
        {"--seed", [&](auto&, auto& v) { settings.seed = v; }},
        {"--public-url", [&](auto&, auto& v) { settings.publicBaseUrl = v; }},
        {"--threads", [&](auto& o, auto& v) { settings.threads = static_cast<int>(number(o, v, 1, 256)); }},
        {"--db-connections",
         [&](auto& o, auto& v) { settings.databaseConnections = static_cast<int>(number(o, v, 1, 1000)); }},
        {"--token-idle-days",
         [&](auto& o, auto& v) { settings.tokenIdleTime = std::chrono::hours(24 * number(o, v, 1, 3650)); }},
        {"--max-connections",
         [&](auto& o, auto& v) { settings.http.maxConnections = static_cast<unsigned>(number(o, v, 1, 100000)); }},
        {"--max-connections-per-address",
         [&](auto& o, auto& v) {
             settings.http.maxConnectionsPerAddress = static_cast<unsigned>(number(o, v, 1, 100000));
         }},
        {"--password-cost",
         [&](auto& o, auto& v) {
             if (v == "interactive")
                 settings.passwordCost = PasswordCost::Interactive;
             else if (v == "moderate")
                 settings.passwordCost = PasswordCost::Moderate;
             else if (v == "minimal")
                 settings.passwordCost = PasswordCost::Minimal;
             else
                 refuse("the value of " + o + " must be interactive, moderate or minimal, not '" + v + "'");
         }},
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("wisp-service %s\n", WISP_SERVICE_VERSION);
            return 0;
        }
        auto it = options.find(arg);
        if (it == options.end()) refuse("unknown option '" + std::string(argv[i]) + "'");
        if (!inlineValue) {
            if (i + 1 >= argc) refuse("the option " + arg + " needs a value");
            value = argv[++i];
        }
        it->second(arg, value);
    }
    if (settings.certificate.empty() != settings.privateKey.empty())
        refuse("--cert and --key go together");
    if (settings.publicBaseUrl.empty() && !isLoopback(settings.host))
        refuse("--public-url is needed when listening on " + settings.host +
               ", so mailed links point at the address clients use");
    if (!haveDb) settings.database = dataFolder() / "wisp.db";
    if (!settings.databaseUrl.empty() && settings.outbox.empty())
        settings.outbox = dataFolder() / "outbox";
    // The signals are taken by a thread of their own, so stopping the server happens
    // outside a signal handler. Blocked before the service starts its threads, which
    // inherit the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::string error;
    auto service = Service::create(settings, error);
    if (!service) {
        std::fprintf(stderr, "wisp-service: %s\n", error.c_str());
        return 1;
    }
    std::thread waiter([&] {
        int sig = 0;
        sigwait(&signals, &sig);
        service->stop();
    });
    std::printf("wisp-service listening on %s\n", service->baseUrl().c_str());
    std::fflush(stdout);
    bool ok = service->run();
    waiter.join();
    return ok ? 0 : 1;
}
