// Requests per second of the real service over loopback under concurrent load (16 client
// connections, each a patient of its own), on SQLite and on PostgreSQL, with one and with
// four instances sharing the store. Each figure comes with its ratio to the fixed-answer
// route of the same instances measured in the same run ("vs_static"); for four instances,
// with its ratio to one instance on the same store ("vs_one_instance"; the "4_vs_1" runs
// alternate rounds of both, the figure to trust on a machine shared with others); and with
// its ratio to the rate of single synced 4 KiB appends the disk allowed between the rounds
// ("vs_sync": how many requests each disk sync carries). "journal_save_keyed" sends each
// save with an Idempotency-Key of its own, as the app's queue of unsent requests does. The
// "Outlier" runs send 50
// threads x 200 journal saves and report the slowest answer against the p99. The "Curve"
// runs measure journal saves against the fixed-answer route at 16, 64 and 256 connections
// in alternating rounds, with the CPU the load generator and the service spend per request
// ("client_us", "service_us"; a PostgreSQL server's own is not counted).
//
// PostgreSQL runs need WISP_TEST_POSTGRES (scripts/scratch-postgres start DIR prints it;
// start it with WISP_PG_FSYNC=on so that commits wait for the disk as SQLite's do).
// WISP_BENCH_CLIENTS sets the number of client connections, WISP_BENCH_CLIENT_THREADS the
// load generator's threads (4), WISP_BENCH_THREADS the instances' worker threads and
// WISP_BENCH_DB_CONNECTIONS their PostgreSQL connections (default: the service's own).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "service/BenchCluster.hpp"
#include "service/LoadRound.hpp"

namespace {

using wisp::bench::BenchCluster;
using wisp::bench::LoadFigures;
using wisp::bench::LoadRound;
using wisp::bench::Store;
using wisp::service::PasswordCost;

// Client connections; WISP_BENCH_CLIENTS sets another number.
const int kClients = [] {
    const char* v = std::getenv("WISP_BENCH_CLIENTS");
    return v && std::atoi(v) > 0 ? std::atoi(v) : 16;
}();
constexpr auto kRound = std::chrono::milliseconds(700);

enum class Route { Static, SignIn, JournalSave, KeyedJournalSave };

const char* storeName(Store s) { return s == Store::Sqlite ? "sqlite" : "postgresql"; }
const char* routeName(Route r) {
    return r == Route::Static             ? "static"
           : r == Route::SignIn           ? "sign_in"
           : r == Route::JournalSave      ? "journal_save"
                                          : "journal_save_keyed";
}

// The instances of the running benchmark, kept while the next one runs on the same kind.
struct Current {
    Store store;
    int instances;
    PasswordCost cost;
    std::unique_ptr<BenchCluster> cluster;
    double staticRate = 0;
};
Current current{Store::Sqlite, 0, PasswordCost::Minimal, nullptr};

// Rate of each route with one instance, per store, for the four-instance ratios.
std::map<std::pair<Store, Route>, double> oneInstanceRate;

std::string createdAt(std::int64_t k) {
    // A distinct time for every save, so each one is a new entry.
    std::time_t t = 1767225600 + k;  // 2026-01-01T00:00:00Z onwards
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S+00:00", &tm);
    return text;
}

// The body of a journal save, with `created` spliced into text made once.
std::string journalEntry(std::int64_t k) {
    static const std::string kMarker = "@created@";
    static const std::string text = nlohmann::json{{"day_scale", 3},
                                                   {"category", "Work"},
                                                   {"status", "published"},
                                                   {"category_index", 0},
                                                   {"message", "A benchmark entry about a calm afternoon."},
                                                   {"feelingsScale", 2},
                                                   {"control", 1},
                                                   {"hasControlMessage", "Put it away until next time"},
                                                   {"created", kMarker},
                                                   {"createdLocal", nullptr},
                                                   {"updatedOnTime", nullptr},
                                                   {"deletedOnTime", nullptr},
                                                   {"hasControl", true}}
                                        .dump();
    static const size_t at = text.find(kMarker);
    return text.substr(0, at) + createdAt(k) + text.substr(at + kMarker.size());
}

LoadRound::Request request(Route route, BenchCluster& cluster) {
    static std::atomic<std::int64_t> saves{0};
    switch (route) {
        case Route::Static:
            return [](std::string& out, int, std::int64_t) {
                LoadRound::write(out, "GET", "/api/health", "", "", "");
            };
        case Route::SignIn:
            return [](std::string& out, int c, std::int64_t) {
                std::string login = BenchCluster::email(c);
                login.replace(login.find('@'), 1, "%40");
                const std::string form = "login=" + login + "&password=" + BenchCluster::password();
                LoadRound::write(out, "POST", "/api/login", "",
                                 "application/x-www-form-urlencoded", form);
            };
        case Route::JournalSave:
            return [&cluster](std::string& out, int c, std::int64_t) {
                const std::string auth = "Authorization: Bearer " + cluster.token(c) + "\r\n";
                LoadRound::write(out, "POST", "/api/user/journal/save", auth, "application/json",
                                 journalEntry(saves++));
            };
        case Route::KeyedJournalSave:
            // As the app's queue of unsent requests sends it: each save with a key of its own.
            return [&cluster](std::string& out, int c, std::int64_t) {
                const std::int64_t k = saves++;
                const std::string headers = "Authorization: Bearer " + cluster.token(c) +
                                            "\r\nIdempotency-Key: bench-" + std::to_string(k) +
                                            "\r\n";
                LoadRound::write(out, "POST", "/api/user/journal/save", headers,
                                 "application/json", journalEntry(k));
            };
    }
    throw std::logic_error("unknown route");
}

Current& cluster(Store store, int instances, PasswordCost cost, int users) {
    if (!current.cluster || current.store != store || current.instances != instances ||
        current.cost != cost) {
        current.cluster.reset();
        current = Current{store, instances, cost, std::make_unique<BenchCluster>(store, instances, cost)};
        LoadRound round(current.cluster->ports(), kClients);
        const auto health = request(Route::Static, *current.cluster);
        round.runFor(std::chrono::milliseconds(300), health);  // warm-up
        current.staticRate = round.runFor(std::chrono::milliseconds(1000), health).perSecond();
    }
    current.cluster->ensureUsers(users);
    return current;
}

// The load generator's CPU time per request, to show it is not what bounds a rate.
double clientMicros(const LoadFigures& f) {
    return f.requests > 0 ? f.clientCpuSeconds * 1e6 / static_cast<double>(f.requests) : 0;
}
// The service instances' CPU time per request.
double serviceMicros(const LoadFigures& f) {
    return f.requests > 0 ? f.serviceCpuSeconds * 1e6 / static_cast<double>(f.requests) : 0;
}

void report(benchmark::State& state, const LoadFigures& f, double staticRate) {
    state.SetItemsProcessed(f.requests);
    state.counters["rps"] = f.perSecond();
    state.counters["vs_static"] = f.perSecond() / staticRate;
    state.counters["p99_ms"] = f.p99Ms;
    state.counters["max_ms"] = f.maxMs;
    state.counters["errors"] = static_cast<double>(f.failures);
    state.counters["client_us"] = clientMicros(f);
}

void runRate(benchmark::State& state, Store store, int instances, Route route, PasswordCost cost) {
    try {
        Current& c = cluster(store, instances, cost, kClients);
        LoadRound round(c.cluster->ports(), kClients);
        const auto send = request(route, *c.cluster);
        LoadFigures all;
        std::vector<LoadFigures> rounds;
        // The disk's speed changes from minute to minute on a shared machine: its sync rate
        // is taken between the rounds, and the write rates are also given against it.
        double syncs = 0;
        for (auto _ : state) {
            syncs += c.cluster->syncsPerSecond(std::chrono::milliseconds(150));
            LoadFigures f = round.runFor(kRound, send);
            state.SetIterationTime(f.seconds);
            rounds.push_back(f);
        }
        syncs /= static_cast<double>(rounds.size());
        for (const auto& f : rounds) all.add(f);
        report(state, all, c.staticRate);
        state.counters["syncs_per_s"] = syncs;
        state.counters["vs_sync"] = all.perSecond() / syncs;
        if (cost != PasswordCost::Minimal) return;
        if (instances == 1) {
            oneInstanceRate[{store, route}] = all.perSecond();
        } else if (auto one = oneInstanceRate.find({store, route}); one != oneInstanceRate.end()) {
            state.counters["vs_one_instance"] = all.perSecond() / one->second;
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        for (auto _ : state) {
        }
    }
}

// One instance and four on the same kind of store, measured in alternating rounds, so that
// both see the same disk (whose speed drifts on a shared machine).
void runAlternating(benchmark::State& state, Store store, Route route) {
    try {
        current = Current{store, 0, PasswordCost::Minimal, nullptr};
        BenchCluster one(store, 1, PasswordCost::Minimal), four(store, 4, PasswordCost::Minimal);
        one.ensureUsers(kClients);
        four.ensureUsers(kClients);
        LoadRound oneRound(one.ports(), kClients), fourRound(four.ports(), kClients);
        const auto sendOne = request(route, one), sendFour = request(route, four);
        oneRound.runFor(std::chrono::milliseconds(300), sendOne);  // warm-up
        fourRound.runFor(std::chrono::milliseconds(300), sendFour);
        LoadFigures a, b;
        for (auto _ : state) {
            LoadFigures f1 = oneRound.runFor(kRound / 2, sendOne);
            LoadFigures f4 = fourRound.runFor(kRound / 2, sendFour);
            state.SetIterationTime(f1.seconds + f4.seconds);
            a.add(f1);
            b.add(f4);
        }
        state.counters["rps_1"] = a.perSecond();
        state.counters["rps_4"] = b.perSecond();
        state.counters["vs_one_instance"] = b.perSecond() / a.perSecond();
        state.counters["p99_ms_1"] = a.p99Ms;
        state.counters["p99_ms_4"] = b.p99Ms;
        state.counters["errors"] = static_cast<double>(a.failures + b.failures);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        for (auto _ : state) {
        }
    }
}

// 50 threads x 200 journal saves on one instance: the slowest answer against the p99.
void runOutlier(benchmark::State& state, Store store) {
    constexpr int kThreads = 50;
    try {
        Current& c = cluster(store, 1, PasswordCost::Minimal, kThreads);
        LoadRound round(c.cluster->ports(), kThreads);
        const auto send = request(Route::JournalSave, *c.cluster);
        LoadFigures f;
        for (auto _ : state) {
            f = round.runCount(200, send);
            state.SetIterationTime(f.seconds);
        }
        report(state, f, c.staticRate);
        state.counters["max_vs_p99"] = f.p99Ms > 0 ? f.maxMs / f.p99Ms : 0;
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        for (auto _ : state) {
        }
    }
}

// Journal saves and the fixed-answer route on one instance with `connections` client
// connections, in alternating rounds so that both see the same disk and the same machine.
void runCurve(benchmark::State& state, Store store, int connections) {
    try {
        current.cluster.reset();
        current = Current{store, 0, PasswordCost::Minimal, nullptr};
        BenchCluster cluster(store, 1, PasswordCost::Minimal);
        cluster.ensureUsers(connections);
        LoadRound round(cluster.ports(), connections);
        const auto health = request(Route::Static, cluster);
        const auto save = request(Route::JournalSave, cluster);
        round.runFor(std::chrono::milliseconds(300), health);  // warm-up
        round.runFor(std::chrono::milliseconds(300), save);
        LoadFigures fixed, saves;
        double syncs = 0;
        int rounds = 0;
        for (auto _ : state) {
            syncs += cluster.syncsPerSecond(std::chrono::milliseconds(150));
            LoadFigures a = round.runFor(kRound / 2, health);
            LoadFigures b = round.runFor(kRound / 2, save);
            state.SetIterationTime(a.seconds + b.seconds);
            fixed.add(a);
            saves.add(b);
            ++rounds;
        }
        state.counters["static_rps"] = fixed.perSecond();
        state.counters["save_rps"] = saves.perSecond();
        state.counters["vs_static"] = saves.perSecond() / fixed.perSecond();
        state.counters["static_p99_ms"] = fixed.p99Ms;
        state.counters["save_p99_ms"] = saves.p99Ms;
        state.counters["static_client_us"] = clientMicros(fixed);
        state.counters["save_client_us"] = clientMicros(saves);
        state.counters["static_service_us"] = serviceMicros(fixed);
        state.counters["save_service_us"] = serviceMicros(saves);
        state.counters["syncs_per_s"] = syncs / rounds;
        state.counters["vs_sync"] = saves.perSecond() / (syncs / rounds);
        state.counters["errors"] = static_cast<double>(fixed.failures + saves.failures);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        for (auto _ : state) {
        }
    }
}

const int registered = [] {
    for (Store store : {Store::Sqlite, Store::Postgres})
        for (int connections : {16, 64, 256}) {
            const std::string name = std::string("Curve/") + storeName(store) + "/" +
                                     std::to_string(connections) + "_connections";
            benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) {
                runCurve(s, store, connections);
            })->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
        }
    for (Store store : {Store::Sqlite, Store::Postgres}) {
        for (int instances : {1, 4}) {
            for (Route route : {Route::Static, Route::SignIn, Route::JournalSave,
                                Route::KeyedJournalSave}) {
                if (route == Route::KeyedJournalSave && instances != 1) continue;
                const std::string name = std::string(storeName(store)) + "/" +
                                         std::to_string(instances) + "_instances/" +
                                         routeName(route);
                benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) {
                    runRate(s, store, instances, route, PasswordCost::Minimal);
                })->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
            }
        }
        for (Route route : {Route::SignIn, Route::JournalSave}) {
            const std::string name = std::string(storeName(store)) + "/4_vs_1_instances/" +
                                     routeName(route);
            benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) {
                runAlternating(s, store, route);
            })->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);
        }
        const std::string outlier = std::string("Outlier/") + storeName(store) + "/50x200_saves";
        benchmark::RegisterBenchmark(outlier.c_str(), [=](benchmark::State& s) {
            runOutlier(s, store);
        })->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    // Sign-in with the password cost a deployment uses (64 MiB per hash, bounded by cores).
    benchmark::RegisterBenchmark("sqlite/1_instances/sign_in_interactive_cost",
                                 [](benchmark::State& s) {
                                     runRate(s, Store::Sqlite, 1, Route::SignIn,
                                             PasswordCost::Interactive);
                                 })
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return 0;
}();

}  // namespace
