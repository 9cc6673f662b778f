// The multi-line field's frame, drawn offscreen at 1920x1080 with every frame painted: a
// focused TextArea holding one sentence (/0) and one page of text (/2) against the same area
// holding 100 KB of text in several scripts (/1; counters vs_sentence and vs_page, measured in
// the same run); a frame in which one letter is typed into the middle of each text, which
// re-breaks lines around the change; the frame that opens each text (every line broken anew),
// also for 100 KB of words that seldom repeat (/3); and the first call that breaks such a
// text on a fresh wrapper, with widths never measured before (the worst case of opening a long
// entry: the call measures a frame's worth of lines and estimates the rest).

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/render/SdlDisplay.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/LineWrap.hpp"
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

// 0: one sentence, 1: 100 KB, 2: a page (as many lines as the area shows).
std::string Text(int kind, unsigned seed = 12345) {
    const std::string sentence =
        "Today I walked by the river and thought about it again "
        "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87 "
        "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 \xE4\xBD\xA0\xE5\xA5\xBD \xF0\x9F\x98\x8A. ";
    if (kind == 0) return sentence;
    std::string out;
    if (kind == 3) {
        // 100 KB of words that seldom repeat: no width is known twice.
        while (out.size() < 100 * 1024) {
            const int letters = 2 + static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16) % 9;
            for (int k = 0; k < letters; ++k)
                out += static_cast<char>('a' + ((seed = seed * 1103515245u + 12345u) >> 16) % 26);
            out += ((seed >> 16) % 13 == 0) ? ".\n" : " ";
        }
        return out;
    }
    for (int i = 0; out.size() < (kind == 1 ? 100 * 1024 : 1400); ++i) out += i % 6 == 5 ? sentence + "\n" : sentence;
    return out;
}

struct Baselines {
    double sentence = 0, page = 0;
};
Baselines g_frame, g_typing, g_opening, g_unseen;

struct Setup {
    engine::core::Engine engine{&Display(), true};
    engine::ui::TextArea* area = nullptr;
    explicit Setup(int kind) {
        // Every frame painted whole, though little changes between them.
        Display().canvas().set_damage_tracking(false);
        engine.set_draw_policy(engine::core::DrawPolicy::EveryFrame);
        engine.scenes().add("Text", [this, kind](engine::core::Node& root) {
            auto& n = engine::ui::add_ui_node(root, "Area");
            engine::ui::RectTransform::of(n)->place({0.5f, 0.5f}, {0, 0}, {1000, 500});
            area = &n.add<engine::ui::TextArea>();
            area->character_limit = 128000;
            area->set_text_without_notify(Text(kind));
        });
        engine.load_scene("Text");
        engine::ui::EventSystem::of(engine).set_focus(area);
        for (int i = 0; i < 30; ++i) engine.run_frame();  // text and textures cached, as in play
        // The caret in the middle of the text, as when editing a long entry.
        while (area->caret() > area->text().size() / 2) area->key_down(SDLK_PAGEUP, 0);
        for (int i = 0; i < 5; ++i) engine.run_frame();
    }
    ~Setup() { Display().canvas().set_damage_tracking(true); }
};

// The mean time of an iteration; the 100 KB case also as a ratio to the sentence and the page
// measured before it in the same run.
void Report(benchmark::State& state, Baselines& base, int kind, double seconds) {
    const double mean = seconds / static_cast<double>(state.iterations());
    if (kind == 0) base.sentence = mean;
    if (kind == 2) base.page = mean;
    if (kind == 0) return;
    if (base.sentence > 0) state.counters["vs_sentence"] = mean / base.sentence;
    if (kind != 2 && base.page > 0) state.counters["vs_page"] = mean / base.page;
}

void BM_TextAreaFrame(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    Setup s(kind);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        s.engine.run_frame();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["lines_laid_out"] = static_cast<double>(s.area->laid_out_lines());
    Report(state, g_frame, kind, total);
}
BENCHMARK(BM_TextAreaFrame)->Arg(0)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TextAreaTypingFrame(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    Setup s(kind);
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
    Report(state, g_typing, kind, total);
}
BENCHMARK(BM_TextAreaTypingFrame)->Arg(0)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond);

// The frame that opens a text: the text set and all its lines broken, then drawn.
void BM_TextAreaOpeningFrame(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    Setup s(kind);
    const std::string text = Text(kind);
    double total = 0;
    for (auto _ : state) {
        s.area->set_text_without_notify("");
        s.engine.run_frame();
        const auto t0 = std::chrono::steady_clock::now();
        s.area->set_text_without_notify(text);
        s.engine.run_frame();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["lines_broken"] = static_cast<double>(s.area->broken_lines()) / static_cast<double>(state.iterations());
    Report(state, g_opening, kind, total);
}
BENCHMARK(BM_TextAreaOpeningFrame)->Arg(0)->Arg(2)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// The first call breaking 100 KB of words never seen before into lines, on a fresh wrapper
// each time, against a sentence.
void BM_LineWrapUnseenWords(benchmark::State& state) {
    Display();
    const int kind = static_cast<int>(state.range(0));
    engine::render::TextStyle style;
    style.size = 30;
    style.weight = engine::render::FontWeight::Medium;
    double total = 0;
    unsigned seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string text = Text(kind, ++seed * 7919u);
        engine::ui::LineWrap wrap;
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        wrap.update(text, style, 940);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(wrap.count());
    }
    Report(state, g_unseen, kind, total);
}
BENCHMARK(BM_LineWrapUnseenWords)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
