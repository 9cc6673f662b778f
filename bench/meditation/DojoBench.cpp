// The cost of the dojo, drawn offscreen at 1920x1080: one whole engine frame of the first
// set-up screen (the room, Wisp on its cushion and the card) and of the meditation itself (the
// room dimmed, the mandala turning and breathing, the timer), each against a frame that only
// clears and presents the same target. The scene is the one the app registers, offline, with
// its services in a temporary directory.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "support/BenchDisplay.hpp"
#include "support/OfflineBenchEnvironment.hpp"
#include "app/Scenes.hpp"
#include "core/net/InternetReachability.hpp"
#include "core/net/Services.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/Logger.hpp"
#include "core/state/PlayerPrefManager.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/SceneRegistry.hpp"
#include "engine/platform/PreferenceStore.hpp"
#include "engine/platform/ScriptedConnectivity.hpp"
#include "engine/render/SdlDisplay.hpp"
#include "meditation/MeditationControlsManager.hpp"
#include "meditation/MeditationUIManager.hpp"

namespace {

namespace fs = std::filesystem;
using engine::render::SdlDisplay;

using bench_support::BenchDisplay;

// The dojo on the display, past its first second (the tutorial counted as seen).
class Dojo {
public:
    Dojo() : env_("wisp-dojo-bench-") {
        PlayerPrefManager::MeditationModuleStarted(true);
        PlayerPrefManager::DisplayMeditationTips(false);
        engine_ = std::make_unique<engine::core::Engine>(&BenchDisplay(), true);
        engine_->create_persistent("InternetReachability").add<InternetReachability>();
        app::RegisterMeditationScene(engine_->scenes());
        engine_->load_scene(SceneName::MeditationModule);
        Run(1.2);
    }
    ~Dojo() { engine_.reset(); }
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine_->run_frame();
    }
    engine::core::Engine& engine() { return *engine_; }

private:
    bench_support::OfflineBenchEnvironment env_;
    std::unique_ptr<engine::core::Engine> engine_;
};

void BM_ClearAndPresent(benchmark::State& state) { bench_support::ClearAndPresent(state); }
BENCHMARK(BM_ClearAndPresent)->Unit(benchmark::kMillisecond);

void BM_DojoSetupFrame(benchmark::State& state) {
    Dojo dojo;
    for (auto _ : state) dojo.engine().run_frame();
}
BENCHMARK(BM_DojoSetupFrame)->Unit(benchmark::kMillisecond);

void BM_DojoSessionFrame(benchmark::State& state) {
    Dojo dojo;
    auto* controls = MeditationUIManager::Instance()->m_ExerciseScreenManager;
    controls->HideAllPanels();
    controls->StartMeditationSession();
    dojo.Run(9);  // the countdown and the fade in
    for (auto _ : state) dojo.engine().run_frame();
}
BENCHMARK(BM_DojoSessionFrame)->Unit(benchmark::kMillisecond);

}  // namespace
