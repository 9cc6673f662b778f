// Saving and loading User.dat for a long-time user (1,000 saved paintings and 1,000 journal
// entries), against a raw write and read of the same bytes in the same run.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/net/Services.hpp"
#include "core/state/UserData.hpp"
#include "engine/data/DateTime.hpp"

namespace {

// The run's own folder, removed when the run ends.
struct TempDir {
    std::filesystem::path path;
    TempDir() : path(std::filesystem::temp_directory_path() / ("wisp-bench-" + std::to_string(getpid()))) {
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

BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserLoad)->Unit(benchmark::kMillisecond);

}  // namespace
