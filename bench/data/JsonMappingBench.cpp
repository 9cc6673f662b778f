// Mapping a 1 MB list response into records, against nlohmann parsing the same text alone.
// The difference is the mapper's own cost: member lookup by name, type checks and the
// date-time parsing of every timestamp.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/data/DateTime.hpp"
#include "engine/data/Json.hpp"

namespace {

using engine::data::DateTime;

// The mix of strings, a list, flags, optionals and four date-time members makes each record
// exercise the mapper's different conversions, not just string copies.
struct Entry {
    std::string category;
    std::string day;
    std::string message;
    std::vector<std::string> feelings;
    bool hasControl = false;
    std::optional<std::string> hasControlMessage;
    std::string status;
    bool showVisualization = true;
    DateTime created;
    DateTime createdLocal;
    std::optional<DateTime> updatedOnTime;
    std::optional<DateTime> deletedOnTime;
    WISP_FIELDS(category, day, message, feelings, hasControl, hasControlMessage, status,
                showVisualization, created, createdLocal, updatedOnTime, deletedOnTime)
};

struct Response {
    int code = 0;
    std::string error;
    WISP_FIELDS(code, error)
};

// Only data is named here; code and error come in through the Response base, so both levels are
// written and read as one object.
struct EntriesData : Response {
    std::vector<Entry> data;
    WISP_FIELDS_DERIVED(Response, data)
};

// The text is built on the first call and kept in a function-local static, so later calls return
// the same string. The benchmarks call this before their timed loop, which keeps the building cost
// out of the results.
const std::string& response_text() {
    static const std::string text = [] {
        EntriesData response;
        response.code = 200;
        const char* days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"};
        const char* words[] = {"calm", "anxious", "hopeful", "tired", "grateful", "restless"};
        // The size test serialises the whole response again, so it runs once per batch of 100 and
        // the text can end somewhat past 1,000,000 bytes.
        for (int i = 0; engine::json::to_text(response).size() < 1'000'000; ++i) {
            // Grow in batches so building the fixture stays quick.
            for (int k = 0; k < 100; ++k, ++i) {
                // A fresh Entry each pass keeps updatedOnTime empty unless this record sets it;
                // deletedOnTime stays empty in all of them.
                Entry e;
                e.category = i % 3 ? "Work" : "Family";
                e.day = days[i % 5];
                e.message = "Something on my mind, number " + std::to_string(i) +
                            ", written out at some length so the text is realistic.";
                // The offsets 0, 2 and 4 modulo 6 give three different words: i = 1 picks anxious,
                // tired and restless.
                e.feelings = {words[i % 6], words[(i + 2) % 6], words[(i + 4) % 6]};
                e.hasControl = i % 2 == 0;
                e.hasControlMessage =
                    e.hasControl ? "Put it away until next time" : "Watch it float away";
                e.status = "published";
                // Days stop at 28 so that every month, February included, gets a valid date. For i
                // = 30 this is 3 July 2024, 06:30:30, with 37110 as the last argument.
                e.created = DateTime(2024, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60,
                                     i * 1237 % 10'000'000, engine::data::DateTimeKind::Utc);
                e.createdLocal = e.created.ToLocalTime();
                if (i % 4 == 0) e.updatedOnTime = e.created.AddHours(3);
                response.data.push_back(std::move(e));
            }
        }
        return engine::json::to_text(response);
    }();
    return text;
}

void BM_NlohmannParseOnly(benchmark::State& state) {
    const std::string& text = response_text();
    for (auto _ : state) {
        // The document is destroyed at the end of each pass, so freeing it is part of the measured
        // time.
        auto j = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NlohmannParseOnly)->Unit(benchmark::kMillisecond);

// The mapper parses into the insertion-ordered variant, so this is its parse share.
void BM_NlohmannOrderedParseOnly(benchmark::State& state) {
    const std::string& text = response_text();
    for (auto _ : state) {
        auto j = engine::json::parse(text);
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NlohmannOrderedParseOnly)->Unit(benchmark::kMillisecond);

void BM_MapIntoRecords(benchmark::State& state) {
    const std::string& text = response_text();
    std::size_t entries = 0;
    for (auto _ : state) {
        auto response = engine::json::from_text<EntriesData>(text);
        // Read inside the loop because response lives for one pass only; the last count is
        // reported as a counter.
        entries = response.data.size();
        benchmark::DoNotOptimize(response);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_MapIntoRecords)->Unit(benchmark::kMillisecond);

void BM_WriteRecords(benchmark::State& state) {
    // Mapped once before the loop, so only the writing is timed.
    const auto response = engine::json::from_text<EntriesData>(response_text());
    for (auto _ : state) {
        auto text = engine::json::to_text(response);
        benchmark::DoNotOptimize(text);
    }
    // The rate is based on the fixture's size, the same basis as the parsing benchmarks use.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * response_text().size()));
}
BENCHMARK(BM_WriteRecords)->Unit(benchmark::kMillisecond);

}  // namespace
