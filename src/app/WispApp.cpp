#include "app/WispApp.hpp"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <thread>

#include "app/ScriptDriver.hpp"
#include "app/Scenes.hpp"
#include "core/net/Services.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/PushNotifications.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Engine.hpp"
#include "engine/data/Console.hpp"
#include "engine/platform/AppEventsFileSink.hpp"
#include "engine/platform/CredentialStore.hpp"
#include "engine/data/AtomicFile.hpp"
#include "engine/platform/DataDirectory.hpp"
#include "engine/platform/HttpClient.hpp"
#include "engine/platform/NetlinkConnectivity.hpp"
#include "engine/platform/OpenUrl.hpp"
#include "engine/platform/PreferenceStore.hpp"
#include "engine/platform/PushDesktopClient.hpp"
#include "engine/platform/ScriptedConnectivity.hpp"
#include "engine/render/SdlDisplay.hpp"
#include "scenery/SoundManager.hpp"
#include "service/EmbeddedService.hpp"

namespace app {

using namespace engine;

struct WispApp::Parts {
    std::unique_ptr<wisp::service::EmbeddedService> service;
    std::unique_ptr<platform::HttpClient> http;
    std::unique_ptr<platform::ConnectivityPlugin> connectivity;
    platform::ScriptedConnectivity* scripted = nullptr;
    std::unique_ptr<platform::PreferenceStore> prefs;
    std::unique_ptr<platform::CredentialStore> credentials;
    std::unique_ptr<platform::PushDesktopClient> push;
    std::unique_ptr<platform::AppEventsFileSink> appEvents;
    std::unique_ptr<platform::OpenUrl> urls;
    std::unique_ptr<render::SdlDisplay> display;
    std::unique_ptr<audio::AudioSystem> audio;
    std::unique_ptr<core::Engine> engine;
};

WispApp::WispApp(Options options) : options_(std::move(options)), parts_(std::make_unique<Parts>()) {}

WispApp::~WispApp() {
    // The engine goes first: its controllers may still reach the services.
    if (parts_) {
        parts_->engine.reset();
        SoundManager::ForgetPrepared();
        SoundManager::SetAudio(nullptr);
        Services::Get() = Services{};
        // The built-in service stops (its database closed) while the rest is taken down.
        std::thread stopping([service = std::move(parts_->service)]() mutable { service.reset(); });
        parts_.reset();
        stopping.join();
    }
}

engine::data::Result<void> WispApp::Start() {
    Parts& p = *parts_;
    // The diagnostic lines are for whoever asks for them; a player's terminal stays quiet.
    engine::data::Console::keep_on(options_.verbose);
    if (!options_.verbose) engine::data::Console::set_enabled(false);
    // The app's music is made while the service and the display start.
    SoundManager::Prepare();
    if (!options_.dataDir.empty()) platform::DataDirectory::set(options_.dataDir);
    if (auto made = platform::DataDirectory::ensure(); !made) {
        return engine::data::Error::failed("cannot use the data directory " +
                                           platform::DataDirectory::path().string() + ": " + made.error());
    }
    const auto dir = platform::DataDirectory::path();
    // Copies that a save killed half-way left behind hold the user's record and secrets.
    (void)engine::data::AtomicFile::remove_stale_temporaries(dir, true);

    // The built-in service (its database made on a first start) starts on a thread of its own
    // while the display opens; nothing before the connectivity and the services' address
    // needs it.
    std::future<engine::data::Result<std::unique_ptr<wisp::service::EmbeddedService>>> serviceStart;
    if (options_.baseUrl.empty())
        serviceStart = std::async(std::launch::async, [dir] { return wisp::service::EmbeddedService::start(dir / "service"); });

    p.http = std::make_unique<platform::HttpClient>();
    p.prefs = std::make_unique<platform::PreferenceStore>(dir / std::string(platform::PreferenceStore::FileName));
    p.credentials = std::make_unique<platform::CredentialStore>(dir);
    p.push = std::make_unique<platform::PushDesktopClient>(dir / "push-token");
    p.appEvents = std::make_unique<platform::AppEventsFileSink>(dir / "app-events.jsonl");
    p.urls = std::make_unique<platform::OpenUrl>();

    auto display = render::SdlDisplay::create(options_.headless ? render::SdlDisplay::Mode::Offscreen
                                                                 : render::SdlDisplay::Mode::Window);
    // A window on a driver that draws nowhere would run unseen for ever.
    if (!display || (!options_.headless && (*display)->shows_nothing())) {
        noDisplay_ = !options_.headless;
        return engine::data::Error::failed("no display to open the game window on (" +
                                   (display ? std::string("the video driver shows nothing") : display.error()) +
                                   "); run it on a desktop, or use --headless --script FILE without one");
    }
    p.display = std::move(*display);

    std::string baseUrl = options_.baseUrl;
    if (serviceStart.valid()) {
        auto started = serviceStart.get();
        if (!started) return engine::data::Error::failed("the built-in service did not start: " + started.error());
        p.service = std::move(*started);
        baseUrl = p.service->baseUrl();
    }
    const bool scripted = options_.headless || options_.offline;
    if (scripted) {
        auto s = std::make_unique<platform::ScriptedConnectivity>(!options_.offline);
        p.scripted = s.get();
        p.connectivity = std::move(s);
    } else {
        p.connectivity = std::make_unique<platform::NetlinkConnectivity>(
            platform::NetlinkConnectivity::host_of_url(baseUrl));
    }

    Services& s = Services::Get();
    s.http = p.http.get();
    s.connectivity = p.connectivity.get();
    s.prefs = p.prefs.get();
    s.credentials = p.credentials.get();
    s.push = p.push.get();
    s.appEvents = p.appEvents.get();
    s.urls = p.urls.get();
    s.dataDirectory = dir.string();
    s.baseUrl = baseUrl;
    if (p.service) s.localOutbox = (dir / "service" / "outbox").string();

    // Headless runs stay silent: the silent backend keeps the same channel state.
    p.audio = std::make_unique<audio::AudioSystem>(4);
    if (!options_.headless) {
        if (auto opened = p.audio->open_device(); !opened)
            std::fprintf(stderr, "wisp: no sound device (%s); playing silently\n", opened.error().c_str());
    }
    SoundManager::SetAudio(p.audio.get());

    p.engine = std::make_unique<core::Engine>(p.display.get(), options_.headless);
    core::Engine& engine = *p.engine;
    if (options_.headless) engine.set_draw_policy(core::DrawPolicy::OnRequest);
    RegisterScenes(engine.scenes());
    engine.add_frame_hook(core::FramePhase::AfterInput, [&p] { p.connectivity->poll(); });
    engine.add_frame_hook(core::FramePhase::Pump, [&p] {
        p.http->pump();
        // The store keeps what changed; it writes at most once a frame.
        if (p.prefs->has_unsaved_changes()) (void)p.prefs->save();
    });
    engine.add_pause_listener([&p](bool paused) {
        if (paused) (void)p.prefs->save();
    });

    p.push->set_on_token(PushNotifications::OnToken);
    p.push->set_on_message(PushNotifications::OnMessage);
    if (!p.prefs->has_key("devicetoken")) p.push->start();

    engine.load_scene(SceneName::Start);
    return {};
}

void WispApp::Frame(double seconds) {
    Parts& p = *parts_;
    // Headless, every exchange started so far ends before the next frame, so runs repeat.
    if (options_.headless) p.http->wait_all(std::chrono::seconds(60));
    p.engine->run_frame(seconds);
}

int WispApp::RunWindow() {
    core::Engine& engine = *parts_->engine;
    auto last = std::chrono::steady_clock::now();
    while (!engine.quitting()) {
        const auto now = std::chrono::steady_clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        if (dt > 0.1) dt = 0.1;  // a stall does not jump the clock
        Frame(dt);
    }
    return 0;
}

int WispApp::RunScript() {
    Parts& p = *parts_;
    ScriptHooks hooks;
    hooks.set_online = [&p](bool online) {
        if (p.scripted) p.scripted->set_connected(online);
    };
    hooks.push = [&p](const std::string& key, const std::string& value) { p.push->deliver({{key, value}}); };
    hooks.frame = [this] { Frame(core::Clock::kHeadlessFrame); };
    // A script begins once the start-up scene has handed over to the credentials scene.
    for (int i = 0; i < 30 && (p.engine->active_scene_name() != SceneName::CredentialScene ||
                               p.engine->scene_load_pending());
         ++i)
        Frame(core::Clock::kHeadlessFrame);
    ScriptDriver driver(*p.engine, hooks);
    const auto status = driver.RunFile(options_.script);
    if (status != ScriptDriver::Passed) std::fprintf(stderr, "%s\n", driver.message().c_str());
    return status;
}

int WispApp::Run() {
    if (auto started = Start(); !started) {
        std::fprintf(stderr, "wisp: %s\n", started.error().c_str());
        return noDisplay_ ? 2 : 1;
    }
    if (!options_.script.empty()) return RunScript();
    if (options_.headless) {
        // Without a script: two seconds of the opening scenes, then out.
        for (int i = 0; i < 120; ++i) Frame(core::Clock::kHeadlessFrame);
        return 0;
    }
    return RunWindow();
}

}  // namespace app
