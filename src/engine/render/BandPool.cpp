#include "engine/render/BandPool.hpp"

#include <algorithm>
#include <chrono>
#include <system_error>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::render {
namespace {

// How long a worker keeps looking for the next call before it sleeps, and how many looks the
// caller makes for the last band before it lets others run.
constexpr auto kSpinFor = std::chrono::microseconds(1000);
constexpr int kCallerSpins = 4096;

void relax() {
#if defined(__SSE2__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

constexpr std::uint64_t pack(std::uint32_t gen, int bands, int next) {
    return (std::uint64_t{gen} << 32) | (static_cast<std::uint64_t>(bands) << 16) | static_cast<std::uint64_t>(next);
}

}  // namespace

BandPool& BandPool::shared() {
    static BandPool* pool = new BandPool;  // never destroyed: see the header
    return *pool;
}

int BandPool::hardware_threads() {
    int n = static_cast<int>(std::thread::hardware_concurrency());
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) n = CPU_COUNT(&set);  // what this process may use
#endif
    return std::clamp(n, 1, kMaxThreads);
}

BandPool::BandPool() : threads_(hardware_threads()) {}

void BandPool::set_threads(int n) { threads_.store(std::clamp(n, 1, hardware_threads()), std::memory_order_relaxed); }

void BandPool::start_workers(int count) {
    while (static_cast<int>(workers_.size()) < count) {
        try {
            const int index = static_cast<int>(workers_.size());
            workers_.emplace_back([this, index] { work(index); });
#if defined(__linux__)
            pthread_setname_np(workers_.back().native_handle(), "wisp-paint");
#endif
        } catch (const std::system_error&) {
            break;  // no more threads to be had: paint with those there are
        }
    }
}

bool BandPool::claim(std::uint32_t gen, int& band) {
    std::uint64_t w = claim_.load(std::memory_order_acquire);
    for (;;) {
        if (static_cast<std::uint32_t>(w >> 32) != gen) return false;
        const int bands = static_cast<int>((w >> 16) & 0xff), next = static_cast<int>(w & 0xffff);
        if (next >= bands) return false;
        if (claim_.compare_exchange_weak(w, w + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
            band = next;
            return true;
        }
    }
}

void BandPool::work(int index) {
    using Clock = std::chrono::steady_clock;
    std::uint32_t seen = 0;
    for (;;) {
        std::uint32_t gen = gen_.load(std::memory_order_acquire);
        auto since = Clock::now();
        for (int looks = 1; gen == seen; ++looks) {
            relax();
            gen = gen_.load(std::memory_order_acquire);
            if (gen != seen || looks % 64 != 0 || Clock::now() - since < kSpinFor) continue;
            // Asleep until the caller moves the generation on; it wakes sleepers only when
            // it sees some, and each side checks after saying what it did.
            sleepers_.fetch_add(1, std::memory_order_seq_cst);
            gen_.wait(seen, std::memory_order_seq_cst);
            sleepers_.fetch_sub(1, std::memory_order_seq_cst);
            gen = gen_.load(std::memory_order_acquire);
            since = Clock::now();
        }
        seen = gen;
        if (index >= active_.load(std::memory_order_relaxed)) continue;
        int band = 0;
        while (claim(gen, band)) {
            fn_(context_, band);
            done_.fetch_add(1, std::memory_order_release);
        }
    }
}

void BandPool::run(int bands, void (*fn)(void*, int), void* context) {
    if (!start(bands, fn, context)) {
        for (int i = 0; i < bands; ++i) fn(context, i);
        return;
    }
    finish();
}

bool BandPool::start(int bands, void (*fn)(void*, int), void* context) {
    const int width = threads();
    // A band that asks again, or a second thread asking at the same time, is painted serially.
    if (bands < 2 || width < 2 || bands > kMaxBands || busy_.exchange(true, std::memory_order_acquire)) return false;
    start_workers(width - 1);
    active_.store(width - 1, std::memory_order_relaxed);
    fn_ = fn;
    context_ = context;
    bands_ = bands;
    done_.store(0, std::memory_order_relaxed);
    if (++next_gen_ == 0) ++next_gen_;  // 0 is what a worker has seen before its first job
    const std::uint32_t gen = next_gen_;
    claim_.store(pack(gen, bands, 0), std::memory_order_release);
    gen_.store(gen, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) > 0) gen_.notify_all();
    return true;
}

void BandPool::finish() {
    const std::uint32_t gen = next_gen_;
    int band = 0;
    while (claim(gen, band)) {
        fn_(context_, band);
        done_.fetch_add(1, std::memory_order_release);
    }
    for (int looks = 1; done_.load(std::memory_order_acquire) < bands_; ++looks) {
        if (looks % kCallerSpins == 0) std::this_thread::yield();  // a worker was put off the processor
        else relax();
    }
    parallel_runs_.fetch_add(1, std::memory_order_relaxed);
    busy_.store(false, std::memory_order_release);
}

}  // namespace engine::render
