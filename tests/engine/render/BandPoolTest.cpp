// The band pool hands out every band of a call exactly once, however quickly calls follow one
// another, and the caller sees everything the bands wrote when run() returns, or finish() after
// a start() whose bands were painted while the caller went on with other work.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/render/BandPool.hpp"

namespace {

using engine::render::BandPool;

TEST(BandPool, EveryBandRunsOnceInCallsThatFollowEachOtherClosely) {
    BandPool& pool = BandPool::shared();
    pool.set_threads(BandPool::hardware_threads());
    std::vector<int> runs(BandPool::kMaxBands);
    int wrong = 0;
    for (int call = 0; call < 20000; ++call) {
        const int bands = 2 + call % (BandPool::kMaxBands - 1);
        // Plain writes: run() must publish them to the caller when it returns.
        pool.run(bands, [&](int band) { ++runs[band]; });
        for (int b = 0; b < BandPool::kMaxBands; ++b) {
            wrong += runs[b] != (b < bands ? 1 : 0);
            runs[b] = 0;
        }
        // Now and then the workers fall asleep between calls.
        if (call % 2000 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(wrong, 0);
}

TEST(BandPool, BandsStartedAreAllDoneWhenFinishReturnsWhileTheCallerWorkedOn) {
    BandPool& pool = BandPool::shared();
    pool.set_threads(BandPool::hardware_threads());
    struct Job {
        std::vector<int> runs = std::vector<int>(BandPool::kMaxBands);
    } job;
    auto band = [](void* context, int i) { ++static_cast<Job*>(context)->runs[i]; };
    int wrong = 0, started = 0;
    for (int call = 0; call < 5000; ++call) {
        const int bands = 2 + call % (BandPool::kMaxBands - 1);
        const bool handed_out = pool.start(bands, band, &job);
        if (handed_out) {
            ++started;
            // Asked again before finish(): painted serially here, not mixed into the job out.
            int nested = 0;
            pool.run(3, [&](int) { ++nested; });
            wrong += nested != 3;
            volatile int other = 0;
            for (int k = 0; k < call % 500; ++k) other = other + k;  // the caller's own work meanwhile
            pool.finish();
        } else {
            for (int i = 0; i < bands; ++i) band(&job, i);
        }
        for (int b = 0; b < BandPool::kMaxBands; ++b) {
            wrong += job.runs[b] != (b < bands ? 1 : 0);
            job.runs[b] = 0;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(started > 0, BandPool::hardware_threads() > 1);
    // On one thread nothing is handed out: the caller paints.
    pool.set_threads(1);
    EXPECT_FALSE(pool.start(4, band, &job));
    pool.set_threads(BandPool::hardware_threads());
}

TEST(BandPool, RowsAreCutIntoBandsThatCoverThemOnceAndSmallWorkStaysWhole) {
    BandPool& pool = BandPool::shared();
    for (int threads : {1, BandPool::hardware_threads()}) {
        pool.set_threads(threads);
        std::vector<std::atomic<int>> rows(1000);
        std::atomic<int> bands{0};
        pool.rows(10, 1000, 990 * 100, 1000, [&](int first, int end) {
            ++bands;
            for (int y = first; y < end; ++y) ++rows[y];
        });
        for (int y = 0; y < 1000; ++y) EXPECT_EQ(rows[y].load(), y >= 10 ? 1 : 0) << "row " << y;
        EXPECT_EQ(bands.load() > 1, threads > 1);
        bands = 0;
        pool.rows(0, 500, 1500, 1000, [&](int first, int end) {
            ++bands;
            EXPECT_EQ(first, 0);
            EXPECT_EQ(end, 500);
        });
        EXPECT_EQ(bands.load(), 1) << "too little work to cut";
    }
}

}  // namespace
