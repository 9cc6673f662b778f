// The cost of the two finished screens, drawn offscreen at 1920x1080: one whole engine frame
// of the credentials scene (its entry panel up) and of the world map for a user with every
// module open, each against a frame that only clears and presents the same target. Each is
// measured three ways (the first argument): 0 painted whole without the still layers (as every
// frame was painted before there were layers), 1 painted whole with the layers, 2 as the game
// runs (layers, and only the damage painted); the second is the threads that paint (1, or 0
// for every one the painter may use, as the game runs). Frames are timed by the clock on the
// wall, since other threads paint too, and each run times the same 240 frames of play. And the
// credentials scene's first frame (built, started, laid out and drawn on a fresh display)
// against the first frame of an empty scene on a fresh display. The app's services are wired
// as the app wires them, over the real built-in service on loopback, in a temporary directory.

#include <benchmark/benchmark.h>

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "account/CredentialsUIManager.hpp"
#include "app/Scenes.hpp"
#include "core/net/InternetReachability.hpp"
#include "core/net/Services.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/Logger.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/data/Json.hpp"
#include "engine/platform/AppEventsRecorder.hpp"
#include "engine/platform/CredentialStore.hpp"
#include "engine/platform/HttpClient.hpp"
#include "engine/platform/PreferenceStore.hpp"
#include "engine/platform/ScriptedConnectivity.hpp"
#include "engine/render/BandPool.hpp"
#include "engine/render/SdlDisplay.hpp"
#include "map/MainMapScreenManager.hpp"
#include "service/EmbeddedService.hpp"

namespace {

namespace fs = std::filesystem;
using engine::render::SdlDisplay;

std::unique_ptr<SdlDisplay> MakeDisplay() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto made = SdlDisplay::create(SdlDisplay::Mode::Offscreen);
    if (!made) std::abort();
    return std::move(*made);
}

SdlDisplay& Display() {
    static std::unique_ptr<SdlDisplay> d = MakeDisplay();
    return *d;
}

// The platform services over the built-in service, in a fresh directory, and an engine on a
// display with the app's scenes and frame hooks. Torn down in the reverse order.
class Wiring {
public:
    explicit Wiring(SdlDisplay& display) {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("wisp-bench-screens-" + std::to_string(rd()));
        fs::create_directories(dir_);
        std::string why;
        if (auto started = wisp::service::EmbeddedService::start(dir_ / "service")) service_ = std::move(*started);
        else why = started.error();
        if (!service_) std::abort();
        prefs_ = std::make_unique<engine::platform::PreferenceStore>(dir_ / "prefs");
        credentials_ = std::make_unique<engine::platform::CredentialStore>(dir_);
        Services& s = Services::Get();
        s = Services{};
        s.http = http_.get();
        s.connectivity = &connectivity_;
        s.prefs = prefs_.get();
        s.credentials = credentials_.get();
        s.appEvents = &events_;
        s.dataDirectory = dir_.string();
        s.baseUrl = service_->baseUrl();
        UserData::ForgetCache();
        AppUtility::Reset();
        Logger::Reset();
        MakeEngine(display);
    }
    ~Wiring() {
        engine_.reset();
        UserData::ForgetCache();
        AppUtility::Reset();
        Logger::Reset();
        Services::Get() = Services{};
        http_.reset();
        service_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A fresh engine on the display, as at the app's start.
    void MakeEngine(SdlDisplay& display) {
        engine_.reset();
        engine_ = std::make_unique<engine::core::Engine>(&display, true);
        engine_->set_draw_policy(engine::core::DrawPolicy::EveryFrame);
        engine_->add_frame_hook(engine::core::FramePhase::AfterInput, [this] { connectivity_.poll(); });
        engine_->add_frame_hook(engine::core::FramePhase::Pump, [this] { http_->pump(); });
        engine_->create_persistent("InternetReachability").add<InternetReachability>();
        app::RegisterScenes(engine_->scenes());
    }
    void DropEngine() { engine_.reset(); }

    engine::core::Engine& engine() { return *engine_; }

    // A frame as the headless app runs it: the exchanges under way settle first.
    void SettledFrames(int n) {
        for (int i = 0; i < n; ++i) {
            http_->wait_all(std::chrono::seconds(20));
            engine_->run_frame();
        }
    }

    // Registers and signs in a user straight at the service, opens every module for them,
    // and leaves the record signed in, as the credentials scene would.
    bool SignInWithEveryModuleOpen() {
        httplib::Client c("127.0.0.1", service_->port());
        c.set_read_timeout(20, 0);
        const std::string email = "ann@example.org", password = "Calm-river-42";
        auto reg = c.Post("/api/register", httplib::Params{{"name", "Ann"}, {"email", email}, {"password", password},
                                                        {"c_password", password}});
        if (!reg || reg->status != 200) return false;
        auto login = c.Post("/api/login", httplib::Params{{"login", email}, {"password", password}, {"device_token", ""}});
        if (!login || login->status != 200) return false;
        const auto body = engine::json::parse(login->body);
        if (!body) return false;
        const std::string token = (*body)["data"]["token"].get<std::string>();
        const httplib::Headers bearer{{"Authorization", "Bearer " + token}};
        auto listed = c.Get("/api/user/modules", bearer);
        if (!listed || listed->status != 200) return false;
        const auto modules = engine::json::parse(listed->body);
        if (!modules) return false;
        for (const auto& m : (*modules)["data"]["modules"]) {
            auto unlocked = c.Post("/api/user/module/unlock", bearer,
                                   httplib::Params{{"key", m["name"].get<std::string>()}});
            if (!unlocked || unlocked->status != 200) return false;
        }
        User& u = UserData::User();
        u.name = "Ann";
        u.email = email;
        u.password = password;
        u.token = token;
        u.isLoggedIn = true;
        return static_cast<bool>(UserData::SaveUser());
    }

private:
    fs::path dir_;
    std::unique_ptr<wisp::service::EmbeddedService> service_;
    std::unique_ptr<engine::platform::HttpClient> http_ = std::make_unique<engine::platform::HttpClient>();
    engine::platform::ScriptedConnectivity connectivity_{true};
    engine::platform::AppEventsRecorder events_;
    std::unique_ptr<engine::platform::PreferenceStore> prefs_;
    std::unique_ptr<engine::platform::CredentialStore> credentials_;
    std::unique_ptr<engine::core::Engine> engine_;
};

// How a frame is painted: see the top of the file.
class PaintMode {
public:
    PaintMode(engine::render::Canvas& canvas, std::int64_t mode, std::int64_t threads = 0) : canvas_(canvas) {
        canvas.set_layers_enabled(mode >= 1);
        canvas.set_damage_tracking(mode >= 2);
        Pool().set_threads(threads == 0 ? engine::render::BandPool::hardware_threads() : static_cast<int>(threads));
    }
    ~PaintMode() {
        canvas_.set_layers_enabled(true);
        canvas_.set_damage_tracking(true);
        Pool().set_threads(engine::render::BandPool::hardware_threads());
    }
    static engine::render::BandPool& Pool() { return engine::render::BandPool::shared(); }

private:
    engine::render::Canvas& canvas_;
};

void BM_ClearAndPresent(benchmark::State& state) {
    auto& d = Display();
    PaintMode whole(d.canvas(), 0);  // painted every time, though it never changes
    for (auto _ : state) {
        auto& c = d.begin_frame();
        c.clear({14, 20, 46, 255});
        d.end_frame();
    }
}
BENCHMARK(BM_ClearAndPresent)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the last frame painted: the share of the screen, and the calls painted per call made.
void Count(benchmark::State& state, const engine::render::Canvas& canvas) {
    long long area = 0;
    for (const SDL_Rect& r : canvas.damage().rects()) area += static_cast<long long>(r.w) * r.h;
    state.counters["damaged"] = static_cast<double>(area) / (1920.0 * 1080.0);
    state.counters["painted_per_call"] = static_cast<double>(canvas.stats().calls_painted) /
                                         std::max(1, canvas.stats().calls_recorded);
}

// A whole engine frame of the credentials scene with its entry panel up, as a new user sees
// it: the sky, Wisp and the fireflies move, so every frame is drawn.
void BM_CredentialSceneFrame(benchmark::State& state) {
    Wiring w(Display());
    w.engine().load_scene(SceneName::CredentialScene);
    w.SettledFrames(30);  // started, text and textures cached, as in play
    auto* ui = CredentialsUIManager::Instance();
    if (!ui || !ui->m_entryScreen || !ui->m_entryScreen->active_in_hierarchy())
        return state.SkipWithError("the entry panel is not showing");
    PaintMode mode(Display().canvas(), state.range(0), state.range(1));
    w.SettledFrames(2);
    for (auto _ : state) w.engine().run_frame();
    Count(state, Display().canvas());
}
BENCHMARK(BM_CredentialSceneFrame)->ArgsProduct({{0, 1, 2}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(240);

// A whole engine frame of the world map for a signed-in user with every module open.
void BM_MapSceneFrame(benchmark::State& state) {
    Wiring w(Display());
    if (!w.SignInWithEveryModuleOpen()) return state.SkipWithError("no signed-in user");
    w.engine().load_scene(SceneName::MapScene);
    w.SettledFrames(60);  // the opening's requests answered, the map settled
    // Past the crisis disclaimer (or, on a later map, the overlay's fade): the map as it is played.
    for (int i = 0; i < 28; ++i) w.engine().run_frame(0.25);
    if (w.engine().active_scene_name() != SceneName::MapScene || !MainMapScreenManager::Instance())
        return state.SkipWithError("the map is not showing");
    if (auto* panel = MainMapScreenManager::Instance()->disclaimerPanel; panel && panel->active_in_hierarchy())
        return state.SkipWithError("the disclaimer is still showing");
    if (!UserData::User().modulesData || !UserData::User().modulesData->data)
        return state.SkipWithError("the modules did not arrive");
    for (const auto& m : UserData::User().modulesData->data->modules)
        if (UserData::User().modulesData->data->IsLocked(m.name))
            return state.SkipWithError(("still locked: " + m.name).c_str());
    PaintMode mode(Display().canvas(), state.range(0), state.range(1));
    w.SettledFrames(2);
    for (auto _ : state) w.engine().run_frame();
    Count(state, Display().canvas());
}
BENCHMARK(BM_MapSceneFrame)->ArgsProduct({{0, 1, 2}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(240);

// A fresh display and a fresh engine, so nothing is cached from an earlier frame.
void Renew(Wiring& w, std::unique_ptr<SdlDisplay>& display) {
    w.DropEngine();
    display.reset();
    display = MakeDisplay();
    w.MakeEngine(*display);
}

// The credentials scene's first frame on a fresh display and a fresh engine: the scene built,
// its controllers started, laid out and drawn, nothing cached from an earlier frame.
void BM_CredentialSceneFirstFrame(benchmark::State& state) {
    std::unique_ptr<SdlDisplay> display = MakeDisplay();
    Wiring w(*display);
    for (auto _ : state) {
        state.PauseTiming();
        Renew(w, display);
        UserData::ForgetCache();
        AppUtility::Reset();
        state.ResumeTiming();
        w.engine().load_scene(SceneName::CredentialScene);
        w.engine().run_frame();
    }
    w.DropEngine();
}
BENCHMARK(BM_CredentialSceneFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: an empty scene's first frame, on a fresh display and engine in the same way.
void BM_EmptySceneFirstFrame(benchmark::State& state) {
    std::unique_ptr<SdlDisplay> display = MakeDisplay();
    Wiring w(*display);
    for (auto _ : state) {
        state.PauseTiming();
        Renew(w, display);
        w.engine().scenes().add("Empty", [](engine::core::Node& root) { root.add_child("Nothing"); });
        state.ResumeTiming();
        w.engine().load_scene("Empty");
        w.engine().run_frame();
    }
    w.DropEngine();
}
BENCHMARK(BM_EmptySceneFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
