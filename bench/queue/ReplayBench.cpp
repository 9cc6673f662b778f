// The cost of the offline queue's replay, against sending the same requests straight away.
//
// Everything is the game's own: the libcurl client, a scripted connectivity plug-in, the
// preference and credential stores in a temporary data directory, and the reference service
// on loopback with its own database. One user is registered and signed in once. Frames are
// run as the headless app runs them: wait for the client, then one engine frame.
//
// BM_ReplayQueue: 50 visit records queued in MissedAPI.dat (not timed), then the loader is
//   opened from the map and timed until it has handed the map back. The loader sends its
//   sign-in and then each record, one per answer, and saves MissedAPI.dat after each answer.
// BM_DirectSends: the same 50 records, each with its own idempotency key as the queue gives
//   it, sent one after another with RequestAPI from the map, each waiting for its answer; no
//   queue, no file. With arg 1 the same sign-in the loader sends goes first, so the traffic
//   is the replay's exactly.
//
// Two parts of the replay, timed alone so the gap can be told apart:
// BM_LoaderEmptyQueue: the loader opened from the map with nothing queued, until the map is
//   back (building and leaving the loader scene, no request).
// BM_QueueFileSaves: the 51 saves of MissedAPI.dat the replay makes, the queue shrinking by
//   one each time (each save is written, flushed and renamed into place), no request.
// The console is switched off: its lines would go to stdout in both paths alike.
//
// Counters: per_request_ms is the wall time per record; vs_direct (on the replay) is its time
// over the baseline's measured earlier in the same run (absent when the baseline is filtered
// out).

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "core/net/Internet.hpp"
#include "core/net/InternetReachability.hpp"
#include "core/net/RequestAPI.hpp"
#include "core/net/Services.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/Log.hpp"
#include "core/state/Logger.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/data/Console.hpp"
#include "engine/platform/CredentialStore.hpp"
#include "engine/platform/HttpClient.hpp"
#include "engine/platform/PreferenceStore.hpp"
#include "engine/platform/ScriptedConnectivity.hpp"
#include "loader/LoaderScene.hpp"
#include "service/EmbeddedService.hpp"

namespace {

constexpr int kRecords = 50;
constexpr const char* kEmail = "bench-queue@example.com";
constexpr const char* kPassword = "quiet-pond-42";

using Clock = std::chrono::steady_clock;

struct Rig {
    std::filesystem::path dir;
    std::unique_ptr<wisp::service::EmbeddedService> service;
    engine::platform::HttpClient http;
    engine::platform::ScriptedConnectivity connectivity{true};
    std::unique_ptr<engine::platform::PreferenceStore> prefs;
    std::unique_ptr<engine::platform::CredentialStore> credentials;
    std::unique_ptr<engine::core::Engine> engine;
    long counter = 0;

    Rig() {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::data::Console::set_enabled(false);
        dir = std::filesystem::temp_directory_path() / ("wisp-queue-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "service");
        std::filesystem::create_directories(dir / "game");

        wisp::service::ServiceSettings settings;
        settings.database = dir / "service" / "service.db";
        settings.outbox = dir / "service" / "outbox";
        settings.files = dir / "service" / "files";
        settings.passwordCost = wisp::service::PasswordCost::Minimal;
        settings.loginMaxFailures = 1000000;
        std::string error;
        if (auto started = wisp::service::EmbeddedService::start(settings)) service = std::move(*started);
        else error = started.error();
        if (!service) throw std::runtime_error("service: " + error);

        prefs = std::make_unique<engine::platform::PreferenceStore>(dir / "game" / "prefs");
        credentials = std::make_unique<engine::platform::CredentialStore>(dir / "game");
        Services& s = Services::Get();
        s = Services{};
        s.http = &http;
        s.connectivity = &connectivity;
        s.prefs = prefs.get();
        s.credentials = credentials.get();
        s.dataDirectory = (dir / "game").string();
        s.baseUrl = service->baseUrl();
        UserData::ForgetCache();
        AppUtility::Reset();
        Logger::Reset();
        InternetReachability::onApplicationEnd = {};

        SignUpAndSignIn();

        engine = std::make_unique<engine::core::Engine>();
        engine->add_frame_hook(engine::core::FramePhase::AfterInput, [this] { connectivity.poll(); });
        engine->add_frame_hook(engine::core::FramePhase::Pump, [this] { http.pump(); });
        engine->create_persistent("InternetReachability").add<InternetReachability>();
        engine->scenes().add("Loader", BuildLoaderScene);
        engine->scenes().add("MapScene", [](engine::core::Node& root) {
            auto& n = root.add_child("Internet");
            n.add<RequestAPI>();
            n.add<Internet>();
        });
        engine->load_scene("MapScene");
        Frame();
        if (engine->active_scene_name() != "MapScene") throw std::runtime_error("the map did not open");
    }

    ~Rig() {
        engine.reset();
        UserData::ForgetCache();
        AppUtility::Reset();
        Logger::Reset();
        Services::Get() = Services{};
        service.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void SignUpAndSignIn() {
        httplib::Client c("127.0.0.1", service->port());
        auto r = c.Post("/api/register", httplib::Params{{"name", "Robin Vale"},
                                                         {"email", kEmail},
                                                         {"password", kPassword},
                                                         {"c_password", kPassword}});
        if (!r || r->status != 200) throw std::runtime_error("register failed");
        auto l = c.Post("/api/login", httplib::Params{{"login", kEmail}, {"password", kPassword}});
        if (!l || l->status != 200) throw std::runtime_error("login failed");
        User& u = UserData::User();
        u.email = kEmail;
        u.password = kPassword;
        u.token = nlohmann::json::parse(l->body)["data"].value("token", "");
        u.isLoggedIn = true;
        if (u.token.empty() || !UserData::SaveUser()) throw std::runtime_error("sign-in not kept");
    }

    void Frame() {
        http.wait_all(std::chrono::seconds(10));
        engine->run_frame();
    }

    // One visit record as the tracking log sends it, each with its own id and time.
    RequestData NextRecord() {
        ++counter;
        EventLog log;
        log.id = "bench-" + std::to_string(counter);
        log.code = "shrine";
        log.timezone = "Europe/Berlin";
        log.device_id = "bench-device";
        log.start_timestamp = engine::data::DateTime::Now();
        log.session_id = log.start_timestamp;
        RequestData r;
        r.type = APIType::POST;
        r.endpoint = Internet::kLogEndpoint;
        r.json = log.ToString();
        return r;
    }
};

Rig& rig() {
    static Rig r;
    return r;
}

// Mean seconds of one baseline run of the 50 records, by arg (0: records only, 1: with sign-in).
std::map<int, double> g_direct;

// Opens the loader from the map and runs frames until the map is back; false when it is not.
bool RunLoader(Rig& r, int& frames) {
    AppUtility::sceneToBeLoaded = "MapScene";
    r.engine->load_scene("Loader");
    for (int i = 0; i < 4 * kRecords + 50; ++i) {
        r.Frame();
        ++frames;
        if (r.engine->active_scene_name() == "MapScene" && !r.engine->scene_load_pending()) return true;
    }
    return false;
}

void BM_DirectSends(benchmark::State& state) {
    Rig& r = rig();
    const bool withSignIn = state.range(0) == 1;
    auto* requester = r.engine->scene_root()->get_in_children<RequestAPI>();
    if (!requester) return state.SkipWithError("the map has no RequestAPI");
    std::int64_t failures = 0;
    int frames = 0;
    double total = 0;

    auto sendAndWait = [&](const RequestData& request) {
        bool answered = false;
        requester->onResponse = {[&](const CompletedRequest& c) {
            answered = true;
            if (c.statusCode != 200) ++failures;
        }};
        requester->Submit(request);
        for (int i = 0; i < 100 && !answered; ++i, ++frames) r.Frame();
        if (!answered) ++failures;
    };

    for (auto _ : state) {
        std::vector<RequestData> records;
        for (int i = 0; i < kRecords; ++i) {
            records.push_back(r.NextRecord());
            records.back().idempotencyKey = MissedAPIs::NewIdempotencyKey();
        }
        RequestData login = MissedAPIs::MakeLoginRequest(1);
        for (auto& [key, value] : *login.fields)
            if (key == "password") value = kPassword;

        const auto start = Clock::now();
        if (withSignIn) sendAndWait(login);
        for (const auto& record : records) sendAndWait(record);
        const std::chrono::duration<double> took = Clock::now() - start;
        state.SetIterationTime(took.count());
        total += took.count();
    }
    if (failures) state.SkipWithError("a request was not answered with 200");
    g_direct[static_cast<int>(state.range(0))] = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.counters["per_request_ms"] = 1000.0 * total / static_cast<double>(state.iterations() * kRecords);
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}

void BM_ReplayQueue(benchmark::State& state) {
    Rig& r = rig();
    int frames = 0;
    double total = 0;
    std::size_t fileBytes = 0;
    const auto file = std::filesystem::path(Services::Get().dataDirectory) / UserData::MISSED_API_FILE_NAME;

    for (auto _ : state) {
        MissedAPIs& queue = UserData::MissedAPIs();
        for (int i = 0; i < kRecords; ++i) queue.AddRequest(r.NextRecord());
        if (queue.Count() != kRecords + 1 || !UserData::SaveMissedAPIs())
            return state.SkipWithError("the queue was not set up");
        fileBytes = std::filesystem::file_size(file);

        const auto start = Clock::now();
        const bool left = RunLoader(r, frames);
        const std::chrono::duration<double> took = Clock::now() - start;
        state.SetIterationTime(took.count());
        total += took.count();

        if (!left) return state.SkipWithError("the loader did not hand the map back");
        if (UserData::MissedAPIs().Count() != 0 || !UserData::MissedAPIs().m_Parked_List.empty() ||
            AppUtility::replayOnHold)
            return state.SkipWithError("the replay did not send every record");
    }
    const double mean = total / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.counters["per_request_ms"] = 1000.0 * mean / kRecords;
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["queue_file_bytes"] = static_cast<double>(fileBytes);
    if (auto it = g_direct.find(0); it != g_direct.end()) state.counters["vs_direct"] = mean / it->second;
    if (auto it = g_direct.find(1); it != g_direct.end())
        state.counters["vs_direct_signin"] = mean / it->second;
}

void BM_LoaderEmptyQueue(benchmark::State& state) {
    Rig& r = rig();
    int frames = 0;
    for (auto _ : state) {
        if (UserData::MissedAPIs().Count() != 0) return state.SkipWithError("the queue is not empty");
        const auto start = Clock::now();
        const bool left = RunLoader(r, frames);
        const std::chrono::duration<double> took = Clock::now() - start;
        state.SetIterationTime(took.count());
        if (!left) return state.SkipWithError("the loader did not hand the map back");
    }
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}

void BM_QueueFileSaves(benchmark::State& state) {
    Rig& r = rig();
    double total = 0;
    for (auto _ : state) {
        MissedAPIs& queue = UserData::MissedAPIs();
        for (int i = 0; i < kRecords; ++i) queue.AddRequest(r.NextRecord());
        if (!UserData::SaveMissedAPIs()) return state.SkipWithError("the queue was not saved");
        const auto start = Clock::now();
        bool saved = true;
        while (queue.Count() > 0) {
            queue.RemoveTopRequest();
            saved = UserData::SaveMissedAPIs().ok() && saved;
        }
        const std::chrono::duration<double> took = Clock::now() - start;
        state.SetIterationTime(took.count());
        total += took.count();
        if (!saved) return state.SkipWithError("a save failed");
    }
    state.counters["per_save_ms"] = 1000.0 * total / static_cast<double>(state.iterations() * (kRecords + 1));
}

// The baseline is registered first so its times are known when the replay reports.
BENCHMARK(BM_DirectSends)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReplayQueue)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoaderEmptyQueue)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_QueueFileSaves)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
