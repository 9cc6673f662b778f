// wisp-service: the reference REST service on its own.
#include <pthread.h>
#include <signal.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "service/Service.hpp"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: wisp-service --port N --db FILE [--host 127.0.0.1] [--cert F --key F]\n"
                 "                    [--outbox DIR] [--files DIR] [--seed FILE]\n"
                 "                    [--public-url https://host/api/] [--threads N]\n"
                 "                    [--password-cost interactive|moderate|minimal]\n");
}

}  // namespace

int main(int argc, char** argv) {
    using namespace wisp::service;
    ServiceSettings settings;
    settings.port = 8080;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--port")
            settings.port = std::atoi(next().c_str());
        else if (arg == "--db")
            settings.database = next();
        else if (arg == "--host")
            settings.host = next();
        else if (arg == "--cert")
            settings.certificate = next();
        else if (arg == "--key")
            settings.privateKey = next();
        else if (arg == "--outbox")
            settings.outbox = next();
        else if (arg == "--files")
            settings.files = next();
        else if (arg == "--seed")
            settings.seed = next();
        else if (arg == "--public-url")
            settings.publicBaseUrl = next();
        else if (arg == "--threads")
            settings.threads = std::atoi(next().c_str());
        else if (arg == "--password-cost") {
            std::string v = next();
            if (v == "interactive")
                settings.passwordCost = PasswordCost::Interactive;
            else if (v == "moderate")
                settings.passwordCost = PasswordCost::Moderate;
            else if (v == "minimal")
                settings.passwordCost = PasswordCost::Minimal;
            else {
                usage();
                return 2;
            }
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            usage();
            return 2;
        }
    }
    if (settings.certificate.empty() != settings.privateKey.empty()) {
        std::fprintf(stderr, "wisp-service: --cert and --key go together\n");
        return 2;
    }
    std::string error;
    auto service = Service::create(settings, error);
    if (!service) {
        std::fprintf(stderr, "wisp-service: %s\n", error.c_str());
        return 1;
    }
    // The signals are taken by a thread of their own, so stopping the server happens
    // outside a signal handler. The mask is inherited by the server's worker threads.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread waiter([&] {
        int sig = 0;
        sigwait(&signals, &sig);
        service->stop();
    });
    std::printf("wisp-service listening on %s\n", service->baseUrl().c_str());
    std::fflush(stdout);
    bool ok = service->run();
    if (waiter.joinable()) {
        // run() ended on its own: wake the waiter so it can finish.
        pthread_kill(waiter.native_handle(), SIGTERM);
        waiter.join();
    }
    return ok ? 0 : 1;
}
