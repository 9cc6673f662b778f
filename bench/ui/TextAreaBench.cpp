// The multi-line field's frame: a focused TextArea holding one sentence against the same area
// holding 100 KB of text in several scripts (counter vs_sentence, measured in the same run),
// drawn offscreen at 1920x1080 with every frame painted; and a frame in which one letter is
// typed into the middle of each text, which re-breaks lines around the change.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/render/SdlDisplay.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextArea.hpp"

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

std::string Text(bool big) {
    const std::string sentence =
        "Today I walked by the river and thought about it again "
        "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87 "
        "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xE4\xBD\xA0\xE5\xA5\xBD \xF0\x9F\x98\x8A. ";
    if (!big) return sentence;
    std::string out;
    for (int i = 0; out.size() < 100 * 1024; ++i) out += i % 6 == 5 ? sentence + "\n" : sentence;
    return out;
}

double g_sentence_frame = 0, g_sentence_typing = 0;

struct Setup {
    engine::core::Engine engine{&Display(), true};
    engine::ui::TextArea* area = nullptr;
    explicit Setup(bool big) {
        engine.set_draw_policy(engine::core::DrawPolicy::EveryFrame);
        engine.scenes().add("Text", [this, big](engine::core::Node& root) {
            auto& n = engine::ui::add_ui_node(root, "Area");
            engine::ui::RectTransform::of(n)->place({0.5f, 0.5f}, {0, 0}, {1000, 500});
            area = &n.add<engine::ui::TextArea>();
            area->character_limit = 128000;
            area->set_text_without_notify(Text(big));
        });
        engine.load_scene("Text");
        engine::ui::EventSystem::of(engine).set_focus(area);
        for (int i = 0; i < 30; ++i) engine.run_frame();  // text and textures cached, as in play
        // The caret in the middle of the text, as when editing a long entry.
        while (area->caret() > area->text().size() / 2) area->key_down(SDLK_PAGEUP, 0);
        for (int i = 0; i < 5; ++i) engine.run_frame();
    }
};

void Report(benchmark::State& state, double& baseline, bool big, double seconds) {
    const double mean = seconds / static_cast<double>(state.iterations());
    if (!big) baseline = mean;
    else if (baseline > 0) state.counters["vs_sentence"] = mean / baseline;
}

void BM_TextAreaFrame(benchmark::State& state) {
    const bool big = state.range(0) != 0;
    Setup s(big);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        s.engine.run_frame();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["lines_laid_out"] = static_cast<double>(s.area->laid_out_lines());
    Report(state, g_sentence_frame, big, total);
}
BENCHMARK(BM_TextAreaFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TextAreaTypingFrame(benchmark::State& state) {
    const bool big = state.range(0) != 0;
    Setup s(big);
    double total = 0;
    bool add = true;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // A letter typed, then taken back: the text stays the same size over the run.
        if (add) s.area->insert("x");
        else s.area->key_down(SDLK_BACKSPACE, 0);
        add = !add;
        s.engine.run_frame();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    Report(state, g_sentence_typing, big, total);
}
BENCHMARK(BM_TextAreaTypingFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
