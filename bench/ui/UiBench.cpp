// The cost of the UI: a frame of the widget gallery drawn offscreen at 1920x1080 against a
// frame that only clears and presents the same target, and the time `wisp --headless` takes
// from launch to its first frames (a script that quits at once) against launching
// `wisp --version`, which starts nothing; the same run timed to the end of the process (its
// exit included); and the peak memory of a headless visit of every scene against the peak of
// `wisp --version` (counters peak_MiB and vs_version).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Scenes.hpp"
#include "engine/core/Engine.hpp"
#include "engine/render/SdlDisplay.hpp"
#include "scenery/SoundManager.hpp"

extern char** environ;

namespace {

engine::render::SdlDisplay& Display() {
    static std::unique_ptr<engine::render::SdlDisplay> d = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        auto made = engine::render::SdlDisplay::create(engine::render::SdlDisplay::Mode::Offscreen);
        if (!made) std::abort();
        return std::move(*made);
    }();
    return *d;
}

void BM_ClearAndPresent(benchmark::State& state) {
    auto& d = Display();
    // Painted every time, though it never changes.
    d.canvas().set_damage_tracking(false);
    for (auto _ : state) {
        auto& c = d.begin_frame();
        c.clear({14, 20, 46, 255});
        d.end_frame();
    }
    d.canvas().set_damage_tracking(true);
}
BENCHMARK(BM_ClearAndPresent)->Unit(benchmark::kMillisecond);

// A whole engine frame of the gallery: updates, routines, layout and drawing.
void BM_WidgetGalleryFrame(benchmark::State& state) {
    auto& d = Display();
    engine::core::Engine engine(&d, true);
    engine.set_draw_policy(engine::core::DrawPolicy::EveryFrame);
    app::RegisterWidgetGallery(engine.scenes());
    engine.load_scene("WidgetGallery");
    for (int i = 0; i < 30; ++i) engine.run_frame();  // text and textures cached, as in play
    for (auto _ : state) engine.run_frame();
}
BENCHMARK(BM_WidgetGalleryFrame)->Unit(benchmark::kMillisecond);

// The sound owner's part of the first frame: a scene that only creates it, loaded and run
// for one frame on a fresh engine (the clips it makes are the game's own).
void BM_SoundOwnerFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto engine = std::make_unique<engine::core::Engine>();
        engine->scenes().add("Start", [](engine::core::Node& root) { SoundManager::Create(root); });
        engine->load_scene("Start");
        engine->run_frame();
        state.PauseTiming();
        engine.reset();  // work still running in the background ends here, off the clock
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SoundOwnerFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same scene without sound: what the first frame costs besides.
void BM_EmptyFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto engine = std::make_unique<engine::core::Engine>();
        engine->scenes().add("Start", [](engine::core::Node& root) { root.add_child("Nothing"); });
        engine->load_scene("Start");
        engine->run_frame();
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EmptyFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs the program to its end, quietly; its peak resident memory in MiB goes to *peak_mib.
int Launch(const std::vector<std::string>& args, double* peak_mib = nullptr) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The program's own output would only clutter the report.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (peak_mib) *peak_mib = usage.ru_maxrss / 1024.0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The program launched: this build's, or the one WISP_BENCH_PROGRAM names (to measure another
// build of it against the same baseline).
const std::string& Wisp() {
    static const std::string path = [] {
        const char* other = std::getenv("WISP_BENCH_PROGRAM");
        return other && *other ? std::string(other) : std::string(WISP_BINARY_DIR) + "/src/app/wisp";
    }();
    return path;
}

void BM_LaunchVersionOnly(benchmark::State& state) {
    for (auto _ : state)
        if (Launch({Wisp(), "--version"}) != 0) state.SkipWithError("wisp --version failed");
}
BENCHMARK(BM_LaunchVersionOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// Launch to the first frames of the credentials scene: the script driver starts once the
// start-up scene has handed over, and its first command prints the scene tree, so the first
// byte on the pipe marks the moment. What the program does afterwards, its exit included, is
// off the clock. A fresh data directory each time, as on a first start.
void BM_HeadlessToFirstFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto dir = std::filesystem::temp_directory_path() / "wisp-bench-ui";
    const auto script = dir / "first-frame.wisp";
    std::filesystem::create_directories(dir);
    {
        std::FILE* f = std::fopen(script.c_str(), "w");
        std::fputs("dump\nquit\n", f);
        std::fclose(f);
    }
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto data = dir / ("data" + std::to_string(run++));
        std::filesystem::remove_all(data);
        int out[2];
        if (pipe(out) != 0) return state.SkipWithError("no pipe");
        posix_spawn_file_actions_t io;
        posix_spawn_file_actions_init(&io);
        posix_spawn_file_actions_adddup2(&io, out[1], 1);
        posix_spawn_file_actions_addclose(&io, out[0]);
        posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
        const std::string data_dir = data.string(), script_path = script.string();
        std::vector<std::string> args = {Wisp(), "--headless", "--data-dir", data_dir, "--script", script_path};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        state.ResumeTiming();
        const int spawned = posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ);
        close(out[1]);
        char first = 0;
        const bool printed = spawned == 0 && read(out[0], &first, 1) == 1;
        state.PauseTiming();
        char drain[4096];
        while (read(out[0], drain, sizeof drain) > 0) {
        }
        close(out[0]);
        posix_spawn_file_actions_destroy(&io);
        int status = 0;
        if (spawned == 0) waitpid(pid, &status, 0);
        state.ResumeTiming();
        if (!printed || !WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("wisp --headless failed");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HeadlessToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// A scenario in a fresh folder under the temporary directory, removed with the object.
class Scenario {
public:
    explicit Scenario(const std::string& name)
        : dir_(std::filesystem::temp_directory_path() / ("wisp-bench-" + name + "-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(dir_);
    }
    void write(const std::string& script) const {
        std::FILE* f = std::fopen(this->script().c_str(), "w");
        std::fputs(script.c_str(), f);
        std::fclose(f);
    }
    std::string folder() const { return dir_.string(); }
    ~Scenario() { std::filesystem::remove_all(dir_); }
    std::string script() const { return (dir_ / "scenario.wisp").string(); }
    // A data directory of its own for run `i`, as on a first start.
    std::string data(int i) const {
        const auto d = dir_ / ("data" + std::to_string(i));
        std::filesystem::remove_all(d);
        return d.string();
    }

private:
    std::filesystem::path dir_;
};

// Launch, the first frames of the credentials scene, and quit: the whole process.
void BM_HeadlessStartToQuit(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const Scenario scenario("start-quit");
    scenario.write("dump\nquit\n");
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string data = scenario.data(run++);
        state.ResumeTiming();
        if (Launch({Wisp(), "--headless", "--data-dir", data, "--script", scenario.script()}) != 0)
            state.SkipWithError("wisp --headless failed");
    }
}
BENCHMARK(BM_HeadlessStartToQuit)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peak memory of a headless visit of every scene of the table.
void BM_PeakMemoryVisitingEveryScene(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const Scenario scenario("every-scene");
    std::string script;
    for (const char* scene : {"MapScene", "Loader", "OracleModule", "MeditationModule", "BrushPainting", "ShrineModule",
                              "ShrineMeditationHall", "ShrineHall", "JournalModule", "JournalReleaseStress",
                              "JournalBuryStress", "WidgetGallery", "CredentialScene"})
        script += std::string("load ") + scene + "\nwait 0.5\nscreenshot " + scenario.folder() + "/" + scene + ".png\n";
    script += "quit\n";
    scenario.write(script);
    double version_mib = 0, peak = 0;
    if (Launch({Wisp(), "--version"}, &version_mib) != 0) return state.SkipWithError("wisp --version failed");
    int run = 0;
    for (auto _ : state) {
        if (Launch({Wisp(), "--headless", "--data-dir", scenario.data(run++), "--script", scenario.script()}, &peak) != 0)
            state.SkipWithError("the visit failed");
    }
    state.counters["peak_MiB"] = peak;
    state.counters["vs_version"] = version_mib > 0 ? peak / version_mib : 0;
}
BENCHMARK(BM_PeakMemoryVisitingEveryScene)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
