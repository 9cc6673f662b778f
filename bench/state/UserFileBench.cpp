// Saving and loading User.dat for a long-time user (1,000 saved paintings and 1,000 journal
// entries), against a raw write (with an fsync) and read of the same bytes, and a simdjson
// parse of its JSON, in the same run; and the same through the Json tree mapper, which the
// record files used before.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <simdjson.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/net/Services.hpp"
#include "core/state/UserData.hpp"
#include "engine/data/AtomicFile.hpp"
#include "engine/data/DateTime.hpp"
#include "engine/data/RecordFile.hpp"

namespace {

constexpr const char* kPrefix = "wisp-bench-user-file-";

// The run's own folder, removed when the run ends. Folders of runs that were killed before
// they could remove theirs (their process is gone) are removed when the next run starts.
struct TempDir {
    std::filesystem::path path;
    TempDir() : path(std::filesystem::temp_directory_path() / (kPrefix + std::to_string(getpid()))) {
        std::error_code ec;
        for (const auto& f : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), ec)) {
            // This run's name, or the "wisp-bench-<pid>" that earlier builds of it used.
            const std::string name = f.path().filename().string();
            std::string digits;
            if (name.rfind(kPrefix, 0) == 0) digits = name.substr(std::strlen(kPrefix));
            else if (name.rfind("wisp-bench-", 0) == 0) digits = name.substr(std::strlen("wisp-bench-"));
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
            const long pid = std::strtol(digits.c_str(), nullptr, 10);
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                std::filesystem::remove_all(f.path(), ec);
        }
        std::filesystem::create_directories(path);
        Services::Get().dataDirectory = path.string();
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

std::filesystem::path Dir() {
    static const TempDir dir;
    return dir.path;
}

void FillUser() {
    User& u = UserData::User();
    if (!u.painting.saved.empty()) return;
    u.name = "Long-time User";
    u.email = "longtime@example.org";
    const auto now = engine::data::DateTime::Now();
    for (int i = 0; i < 1000; ++i) {
        PaintingInfo p;
        p.id = i + 1;
        p.meditation_time = 300 + i;
        p.file = "painting_" + std::to_string(i) + ".png";
        p.created_at = now.AddMinutes(-i * 90.0);
        p.brush = "soft feather";
        for (const char* w : {"Calm", "Hopeful", "Grateful"}) {
            Word word;
            word.text = w;
            p.user_painting_words.emplace_back(word);
        }
        u.painting.saved.push_back(std::move(p));
        Entry e;
        e.category = "Work";
        e.status = "published";
        e.message = "Today I noticed the worry about the deadline, and let it sit beside me for a while.";
        e.created = now.AddMinutes(-i * 60.0);
        e.createdLocal = e.created;
        u.journal.entries.push_back(std::move(e));
    }
}

void BM_UserSave(benchmark::State& state) {
    Dir();
    FillUser();
    for (auto _ : state) benchmark::DoNotOptimize(UserData::SaveUser());
    state.SetBytesProcessed(state.iterations() * std::filesystem::file_size(Dir() / "User.dat"));
}

void BM_UserLoad(benchmark::State& state) {
    Dir();
    FillUser();
    (void)UserData::SaveUser();
    for (auto _ : state) {
        auto loaded = UserData::Load<User>(UserData::USER_FILE_NAME);
        benchmark::DoNotOptimize(loaded);
    }
}

// A save after the user edited one journal entry: only that entry is written again.
void BM_UserSaveAfterOneEdit(benchmark::State& state) {
    Dir();
    FillUser();
    auto& entries = UserData::User().journal.entries;
    std::size_t i = 0;
    for (auto _ : state) {
        entries[i++ % entries.size()].message += ".";
        benchmark::DoNotOptimize(UserData::SaveUser());
    }
}

// Every element written again, as on the first save of a run.
void BM_UserSaveWritingEverything(benchmark::State& state) {
    Dir();
    FillUser();
    const auto path = Dir() / "User.dat";
    for (auto _ : state) benchmark::DoNotOptimize(engine::data::save_record(path, "User", UserData::User()));
}

// The writer and reader record files used before: a Json tree built, then printed or mapped.
void BM_UserSaveThroughJsonTree(benchmark::State& state) {
    Dir();
    FillUser();
    const auto path = Dir() / "User.dat";
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::data::RecordFile::save_payload(path, "User", 1,
                                                                        engine::json::to_text(UserData::User())));
}

void BM_UserLoadThroughJsonTree(benchmark::State& state) {
    Dir();
    FillUser();
    (void)UserData::SaveUser();
    for (auto _ : state) {
        auto payload = engine::data::RecordFile::load_payload(Dir() / "User.dat", "User");
        User user;
        benchmark::DoNotOptimize(engine::json::read(*payload, user));
    }
}

std::string Bytes() {
    Dir();
    FillUser();
    (void)UserData::SaveUser();
    std::ifstream in(Dir() / "User.dat", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The baseline: the same bytes written with one write() and an fsync (as a safe save needs),
// then read back with one read.
void BM_RawWrite(benchmark::State& state) {
    const std::string bytes = Bytes();
    const auto path = (Dir() / "raw.bin").string();
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::fsync(fd);
        ::close(fd);
    }
}

// What the save's safe replacement alone costs with the same bytes: a temporary file written
// and fsynced, renamed over the file, the folder fsynced.
void BM_AtomicReplace(benchmark::State& state) {
    const std::string bytes = Bytes();
    const auto path = Dir() / "replaced.bin";
    for (auto _ : state) benchmark::DoNotOptimize(engine::data::AtomicFile::replace(path, bytes));
}

void BM_RawRead(benchmark::State& state) {
    const std::string bytes = Bytes();
    const auto path = (Dir() / "raw.bin").string();
    std::ofstream(path, std::ios::binary) << bytes;
    std::string back(bytes.size(), '\0');
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_RDONLY);
        benchmark::DoNotOptimize(::read(fd, back.data(), back.size()));
        ::close(fd);
    }
}

// The load's baseline: simdjson's parse of the file's JSON (a reused parser, as in the game).
void BM_SimdjsonParse(benchmark::State& state) {
    const std::string bytes = Bytes();
    const simdjson::padded_string json(bytes.substr(bytes.find("\n\n") + 2));
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(json).get(root) != simdjson::SUCCESS) return state.SkipWithError("not JSON");
        benchmark::DoNotOptimize(root);
    }
}

BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtomicReplace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserSaveAfterOneEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserSaveWritingEverything)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserSaveThroughJsonTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserLoadThroughJsonTree)->Unit(benchmark::kMillisecond);

}  // namespace
