// The journal screen with long entries, drawn offscreen at 1920x1080: one whole engine frame
// of the message page holding a 100 KB entry against the same page holding one sentence, the
// paste of 100 KB into the field against the paste of a sentence, and the details screen of
// a 100 KB entry against that of a short one; a frame that only clears and presents the
// target is the baseline. Offline, as the app runs without a network, in a temporary folder.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "support/BenchDisplay.hpp"
#include "app/Scenes.hpp"
#include "core/net/InternetReachability.hpp"
#include "core/net/Services.hpp"
#include "core/state/AppUtility.hpp"
#include "core/state/Logger.hpp"
#include "core/state/PlayerPrefManager.hpp"
#include "core/state/UserData.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/AppEventsRecorder.hpp"
#include "engine/platform/CredentialStore.hpp"
#include "engine/platform/HttpClient.hpp"
#include "engine/platform/PreferenceStore.hpp"
#include "engine/platform/ScriptedConnectivity.hpp"
#include "engine/render/SdlDisplay.hpp"
#include "engine/ui/InputField.hpp"
#include "journal/EntriesManager.hpp"
#include "journal/EntryManager.hpp"
#include "journal/JournalUIManager.hpp"

namespace {

namespace fs = std::filesystem;
using engine::render::SdlDisplay;

using bench_support::BenchDisplay;

std::string LongEntry(std::size_t bytes) {
    const std::string sentence =
        "Today I walked by the river and thought about it again "
        "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D"
        "\xE0\xA4\xA4\xE0\xA5\x87 \xE4\xBD\xA0\xE5\xA5\xBD. ";
    std::string out;
    while (out.size() < bytes) out += sentence;
    return out;
}

// The app's services offline in a fresh folder, and the journal screen open on its menu.
class Journal {
  public:
    Journal() {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("wisp-bench-journal-" + std::to_string(rd()));
        fs::create_directories(dir_);
        prefs_ = std::make_unique<engine::platform::PreferenceStore>(dir_ / "prefs");
        credentials_ = std::make_unique<engine::platform::CredentialStore>(dir_);
        Services& s = Services::Get();
        s = Services{};
        s.http = &http_;
        s.connectivity = &connectivity_;
        s.prefs = prefs_.get();
        s.credentials = credentials_.get();
        s.appEvents = &events_;
        s.dataDirectory = dir_.string();
        s.baseUrl = "http://127.0.0.1:9/api/";
        UserData::ForgetCache();
        AppUtility::Reset();
        Logger::Reset();
        UserData::User().email = "ann@example.org";
        PlayerPrefManager::JournalModuleStarted(true);
        engine_ = std::make_unique<engine::core::Engine>(&BenchDisplay(), true);
        engine_->set_draw_policy(engine::core::DrawPolicy::EveryFrame);
        engine_->create_persistent("InternetReachability").add<InternetReachability>();
        app::RegisterScenes(engine_->scenes());
        engine_->load_scene(SceneName::JournalModule);
        Frames(200);  // past the opening's wait
    }
    ~Journal() {
        engine_.reset();
        UserData::ForgetCache();
        AppUtility::Reset();
        Logger::Reset();
        Services::Get() = Services{};
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->run_frame();
    }
    engine::core::Engine& engine() { return *engine_; }
    JournalUIManager& screen() { return *JournalUIManager::Instance(); }
    engine::ui::InputField& OpenMessagePage() {
        screen().OnNextButtonClicked();
        screen().OnNextButtonClicked();
        screen().OnNextButtonClicked();
        Frames(2);
        auto* field = engine_->scene_root()
                          ->find_descendant("messageInputField")
                          ->get<engine::ui::InputField>();
        field->auto_tap();
        return *field;
    }
    // The details screen of a cached entry holding `message`.
    void OpenDetails(const std::string& message, int settle = 30) {
        Entry e;
        e.status = "published";
        e.message = message;
        e.created = engine::data::DateTime::Now();
        UserData::User().journal.entries = {e};
        screen().ShowEntriesPanel();
        Frames(2);
        screen().entriesManager->rows.front()->OnEntryClicked();
        Frames(settle);
    }

  private:
    fs::path dir_;
    engine::platform::HttpClient http_;
    engine::platform::ScriptedConnectivity connectivity_{false};
    engine::platform::AppEventsRecorder events_;
    std::unique_ptr<engine::platform::PreferenceStore> prefs_;
    std::unique_ptr<engine::platform::CredentialStore> credentials_;
    std::unique_ptr<engine::core::Engine> engine_;
};

void BM_ClearAndPresent(benchmark::State& state) { bench_support::ClearAndPresent(state); }
BENCHMARK(BM_ClearAndPresent)->Unit(benchmark::kMillisecond);

// A frame of the message page with the caret after the text; arg 0: one sentence, 1: 100 KB.
void BM_MessagePageFrame(benchmark::State& state) {
    Journal j;
    auto& field = j.OpenMessagePage();
    field.insert(state.range(0) ? LongEntry(100 * 1024) : LongEntry(1));
    j.Frames(30);
    for (auto _ : state) j.engine().run_frame();
}
BENCHMARK(BM_MessagePageFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A paste into the empty field and the frame that shows it; arg 0: one sentence, 1: 100 KB.
void BM_PasteAndFrame(benchmark::State& state) {
    Journal j;
    auto& field = j.OpenMessagePage();
    const std::string text = state.range(0) ? LongEntry(100 * 1024) : LongEntry(1);
    for (auto _ : state) {
        field.set_text("");
        field.insert(text);
        j.engine().run_frame();
    }
}
BENCHMARK(BM_PasteAndFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A frame of the details screen; arg 0: a short entry, 1: a 100 KB one.
void BM_DetailsFrame(benchmark::State& state) {
    Journal j;
    j.OpenDetails(state.range(0) ? LongEntry(100 * 1024) : LongEntry(1));
    for (auto _ : state) j.engine().run_frame();
}
BENCHMARK(BM_DetailsFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Opening the list and the details screen (its layout built) and the first frame of it; arg
// as above.
void BM_OpenDetails(benchmark::State& state) {
    Journal j;
    const std::string text = state.range(0) ? LongEntry(100 * 1024) : LongEntry(1);
    for (auto _ : state) {
        j.OpenDetails(text + std::to_string(state.iterations()), 1);  // a new text each time
    }
}
BENCHMARK(BM_OpenDetails)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
