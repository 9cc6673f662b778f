// Requests per second over loopback for sign-in and journal save, each next to the rate of
// the same server's fixed-answer route measured in the same run ("vs_static").
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "service/EmbeddedService.hpp"

namespace {

using wisp::service::EmbeddedService;
using wisp::service::PasswordCost;

struct Bench {
    std::filesystem::path dir;
    std::unique_ptr<EmbeddedService> service;
    std::unique_ptr<httplib::Client> client;
    std::string token;
    double staticRate = 0;

    explicit Bench(PasswordCost cost) {
        dir = std::filesystem::temp_directory_path() /
              ("wisp-service-bench-" + std::to_string(::getpid()) + "-" +
               std::to_string(static_cast<int>(cost)));
        std::filesystem::remove_all(dir);
        wisp::service::ServiceSettings s;
        s.database = dir / "service.db";
        s.outbox = dir / "outbox";
        s.files = dir / "files";
        s.passwordCost = cost;
        s.loginMaxFailures = 1000000;
        std::string error;
        service = EmbeddedService::start(s, error);
        if (!service) throw std::runtime_error(error);
        client = std::make_unique<httplib::Client>("127.0.0.1", service->port());
        client->set_keep_alive(true);
        client->set_tcp_nodelay(true);
        client->Post("/api/register", httplib::Params{{"name", "Bench"},
                                                      {"email", "bench@example.com"},
                                                      {"password", "bench-pass"},
                                                      {"c_password", "bench-pass"}});
        auto r = login();
        token = nlohmann::json::parse(r->body)["data"]["token"];
        rate(500, [this] { return client->Get("/api/health"); });  // warm-up
        staticRate = rate(3000, [this] { return client->Get("/api/health"); });
    }
    ~Bench() {
        client.reset();
        service.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    httplib::Result login() {
        return client->Post("/api/login", {{"Authorization", "Bearer "}},
                            httplib::Params{{"login", "bench@example.com"},
                                            {"password", "bench-pass"},
                                            {"device_token", ""},
                                            {"type", "2"}});
    }
    template <class F>
    static double rate(int n, F&& f) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) f();
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        return n / took.count();
    }
};

Bench& bench(PasswordCost cost) {
    static Bench minimal(PasswordCost::Minimal);
    if (cost == PasswordCost::Minimal) return minimal;
    static Bench interactive(PasswordCost::Interactive);
    return interactive;
}

template <class F>
void measure(benchmark::State& state, Bench& b, F&& request) {
    std::int64_t failures = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto r = request();
        if (!r || r->status != 200) ++failures;
    }
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const double perSecond = state.iterations() / took.count();
    state.SetItemsProcessed(state.iterations());
    state.counters["static_rps"] = b.staticRate;
    state.counters["vs_static"] = perSecond / b.staticRate;
    state.counters["failures"] = static_cast<double>(failures);
}

void BM_StaticRoute(benchmark::State& state) {
    Bench& b = bench(PasswordCost::Minimal);
    measure(state, b, [&] { return b.client->Get("/api/health"); });
}

void BM_SignIn(benchmark::State& state) {
    Bench& b = bench(static_cast<PasswordCost>(state.range(0)));
    measure(state, b, [&] { return b.login(); });
}

void BM_JournalSave(benchmark::State& state) {
    Bench& b = bench(PasswordCost::Minimal);
    static long counter = 0;
    httplib::Headers auth{{"Authorization", "Bearer " + b.token}};
    measure(state, b, [&] {
        ++counter;
        char created[64];
        std::snprintf(created, sizeof created, "2026-01-01T%02ld:%02ld:%02ld.%07ld+01:00",
                      (counter / 3600) % 24, (counter / 60) % 60, counter % 60, counter);
        nlohmann::json entry{{"day_scale", 3},
                             {"category", "Work"},
                             {"status", "published"},
                             {"category_index", 0},
                             {"message", "A benchmark entry about a calm afternoon."},
                             {"feelingsScale", 2},
                             {"control", 1},
                             {"hasControlMessage", "Put it away until next time"},
                             {"created", created},
                             {"createdLocal", "0001-01-01T00:00:00"},
                             {"updatedOnTime", nullptr},
                             {"deletedOnTime", nullptr},
                             {"hasControl", true}};
        return b.client->Post("/api/user/journal/save", auth, entry.dump(), "application/json");
    });
}

}  // namespace

BENCHMARK(BM_StaticRoute)->UseRealTime();
BENCHMARK(BM_SignIn)
    ->Arg(static_cast<int>(PasswordCost::Minimal))
    ->Arg(static_cast<int>(PasswordCost::Interactive))
    ->ArgName("cost")
    ->UseRealTime();
BENCHMARK(BM_JournalSave)->UseRealTime();
