// The painting hall with 10,000 saved paintings, drawn offscreen at 1920x1080 in the scene the
// app registers: an idle frame of the wall against a frame that scrolls it at a steady fling
// (new cards come into view and are filled as they do), and one pass from the first painting
// to the last that reports the memory held before, at its highest and after, and the card views
// made. BM_HallScrollOverIdle takes both kinds of frame turn about and gives their ratio, which
// should be at most 1.2; its argument is the threads that paint (1, or 0 for every one the
// painter may use, as the game runs). Frames are timed by the clock on the wall.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <unistd.h>

#include "support/BenchDisplay.hpp"
#include "support/OfflineBenchEnvironment.hpp"
#include "app/Scenes.hpp"
#include "core/net/InternetReachability.hpp"
#include "core/net/Services.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/Logger.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/SceneRegistry.hpp"
#include "engine/image/Png.hpp"
#include "engine/image/Resize.hpp"
#include "engine/platform/PreferenceStore.hpp"
#include "engine/platform/ScriptedConnectivity.hpp"
#include "engine/render/BandPool.hpp"
#include "engine/render/SdlDisplay.hpp"
#include "engine/ui/RecyclingList.hpp"
#include "shrine/ViewPaintingsManager.hpp"

namespace {

namespace fs = std::filesystem;
using engine::render::SdlDisplay;

constexpr int kPaintings = 10'000;
constexpr float kFlingPerFrame = 24;  // design units a frame: 1440 a second at 60 frames

using bench_support::BenchDisplay;

// Resident memory of the process, in MiB.
double ResidentMiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A painting as the canvas saves it: the painting area's size, flat fills with a few strokes.
std::vector<std::uint8_t> PaintingPng(int seed) {
    engine::image::Image img(1120, 780);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            std::uint8_t* p = img.pixel(x, y);
            const bool sky = y < 300 + 60 * std::sin(x * 0.01f + seed);
            const bool stroke = std::abs((x + seed * 37) % 211 - 100) < 6;
            p[0] = stroke ? 250 : sky ? 127 : static_cast<std::uint8_t>(200 + seed * 3);
            p[1] = stroke ? 200 : sky ? 183 : 143;
            p[2] = stroke ? 87 : sky ? 190 : 156;
            p[3] = 255;
        }
    return *engine::image::encode_png(img);
}

// The hall open on the display, its wall filled with every saved painting.
class Hall {
public:
    Hall() : env_("wisp-hall-bench-") {
        User& user = UserData::User();
        user.email = "bench@example.org";
        user.isLoggedIn = true;
        std::vector<std::vector<std::uint8_t>> pictures;
        for (int i = 0; i < 8; ++i) pictures.push_back(PaintingPng(i));
        auto& saved = user.painting.saved;
        saved.resize(kPaintings);
        for (int i = 0; i < kPaintings; ++i) {
            saved[i].file = "_" + std::to_string(i) + ".png";
            saved[i].brush = "soft feather";
            saved[i].user_painting_words = {Word{.text = "Calm"}, Word{.text = "Hopeful"}, Word{.text = "Loved"}};
            saved[i].bytes = pictures[i % pictures.size()];
        }
        AppUtility::hasSomePaintingToShow = true;
        engine_ = std::make_unique<engine::core::Engine>(&BenchDisplay(), true);
        engine_->create_persistent("InternetReachability").add<InternetReachability>();
        app::RegisterScenes(engine_->scenes());
        engine_->load_scene(SceneName::ShrineMeditationHall);
        Run(3);  // the list fills after half a second, the door closes
        engine::core::Node* wall = engine_->scene_root()->find_descendant("m_paintingsList");
        list_ = wall->get<engine::ui::RecyclingList>();
        if (!list_ || list_->count() != kPaintings) std::abort();
        // As in the game's window: a card shows its picture as soon as the worker has made it
        // (headless, the feeder would wait for it at a frame fixed in advance).
        wall->get<ViewPaintingsManager>()->showWhenMade = true;
    }
    ~Hall() { engine_.reset(); }
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine_->run_frame();
    }
    void Frame() { engine_->run_frame(); }
    // One frame of a steady fling, wrapping round at the end of the wall.
    void ScrollFrame() {
        auto at = list_->offset();
        at.x += kFlingPerFrame;
        if (at.x > list_->max_offset().x) at.x = 0;
        list_->set_offset(at);
        engine_->run_frame();
    }
    engine::ui::RecyclingList& list() { return *list_; }

private:
    bench_support::OfflineBenchEnvironment env_;
    std::unique_ptr<engine::core::Engine> engine_;
    engine::ui::RecyclingList* list_ = nullptr;
};

Hall& TheHall() {
    static Hall hall;
    return hall;
}

void BM_HallIdleFrame(benchmark::State& state) {
    Hall& hall = TheHall();
    for (auto _ : state) hall.Frame();
}
BENCHMARK(BM_HallIdleFrame)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

void BM_HallScrollFrame(benchmark::State& state) {
    Hall& hall = TheHall();
    for (auto _ : state) hall.ScrollFrame();
}
BENCHMARK(BM_HallScrollFrame)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

// What a card coming into view costs: decoding a saved painting, and scaling it to the card.
void BM_CardDecode(benchmark::State& state) {
    const auto png = PaintingPng(1);
    for (auto _ : state) benchmark::DoNotOptimize(engine::image::decode_png(png));
}
BENCHMARK(BM_CardDecode)->Unit(benchmark::kMillisecond);

void BM_CardScale(benchmark::State& state) {
    const auto image = *engine::image::decode_png(PaintingPng(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::image::resize_bilinear(image, ViewPaintingsManager::kPictureWidth,
                                                                ViewPaintingsManager::kPictureHeight));
}
BENCHMARK(BM_CardScale)->Unit(benchmark::kMillisecond);

// Idle and scrolling frames taken turn about, a second of each, at the same places on the wall,
// so that a busy machine weighs on both alike: the ratio of their means, and the 99th
// percentile of each kind against the idle mean (a card coming into view shows in the
// scrolling one; the idle one shows how much of that is the machine's own noise).
void BM_HallScrollOverIdle(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Hall& hall = TheHall();
    auto& pool = engine::render::BandPool::shared();
    pool.set_threads(state.range(0) == 0 ? engine::render::BandPool::hardware_threads() : static_cast<int>(state.range(0)));
    std::vector<double> idle, scroll;
    double idlePixels = 0, scrollPixels = 0;  // painted again, summed over the frames
    auto timed = [](auto&& frame, double& pixels) {
        const auto t0 = Clock::now();
        frame();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        const auto& canvas = BenchDisplay().canvas();
        if (canvas.frame_painted())
            for (const SDL_Rect& r : canvas.damage().rects()) pixels += static_cast<double>(r.w) * r.h;
        return ms;
    };
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) idle.push_back(timed([&] { hall.Frame(); }, idlePixels));
        for (int i = 0; i < 60; ++i) scroll.push_back(timed([&] { hall.ScrollFrame(); }, scrollPixels));
    }
    auto mean = [](const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / v.size(); };
    auto p99 = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() * 99 / 100];
    };
    const double idleMean = mean(idle);
    state.counters["idle_ms"] = idleMean;
    state.counters["scroll_ms"] = mean(scroll);
    state.counters["scroll_over_idle"] = mean(scroll) / idleMean;
    state.counters["p99_scroll_over_idle"] = p99(scroll) / idleMean;
    state.counters["p99_idle_over_idle"] = p99(idle) / idleMean;
    // How much of the target each kind of frame paints again, in thousands of pixels.
    state.counters["idle_kpx"] = idlePixels / idle.size() / 1000;
    state.counters["scroll_kpx"] = scrollPixels / scroll.size() / 1000;
    pool.set_threads(engine::render::BandPool::hardware_threads());
}
BENCHMARK(BM_HallScrollOverIdle)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(20);

// From the first painting to the last, two cards a frame; the memory held is sampled as it goes.
void BM_HallEndToEnd(benchmark::State& state) {
    Hall& hall = TheHall();
    auto& list = hall.list();
    for (auto _ : state) {
        list.set_offset({0, 0});
        hall.Run(0.5);
        const double before = ResidentMiB();
        double highest = before;
        const float step = 2 * (list.item_extent + list.spacing);
        int frames = 0;
        for (float x = 0; x <= list.max_offset().x + step; x += step) {
            list.set_offset({x, 0});
            hall.Frame();
            if (++frames % 100 == 0) highest = std::max(highest, ResidentMiB());
        }
        const double after = ResidentMiB();
        state.counters["resident_before_MiB"] = before;
        state.counters["resident_highest_MiB"] = highest;
        state.counters["resident_after_MiB"] = after;
        state.counters["card_views"] = list.created_views();
        state.counters["frames"] = frames;
    }
}
BENCHMARK(BM_HallEndToEnd)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
