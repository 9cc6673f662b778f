#pragma once
// BandPool: a few worker threads that paint the row bands of a large piece of software
// painting (a call, or a damaged rectangle's calls together) at the same time as the thread
// that asked, which paints bands itself and returns when every band is done. The painter's pixels do not depend on how a call is cut, so a call painted in
// bands gives the same bytes as painted whole. The main thread calls run() (another thread, or
// a band, asking while a call is out is served serially); the bands it hands out must touch
// nothing but their own rows and read-only data, and never SDL's renderer. start() and
// finish() split run() in two, so the main thread can work on while the workers paint.
//
// Workers are made on the first call that uses them: as many as the hardware has threads less
// one, at most kMaxThreads - 1; none on a single core. Between calls they spin for a
// millisecond (a frame makes several) and then sleep. The pool is made once and never destroyed, on
// purpose: at exit its workers are asleep on the pool's own state, which is never freed, and
// touch nothing else, so no static destructor can pull memory from under them.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <type_traits>
#include <vector>

namespace engine::render {

class BandPool {
public:
    static constexpr int kMaxThreads = 8;  // memory bandwidth gives little past this
    static constexpr int kMaxBands = 64;

    static BandPool& shared();

    // How many threads may paint one call, the caller's included: 1 paints serially.
    int threads() const { return threads_.load(std::memory_order_relaxed); }
    // Tests and benchmarks compare serial against parallel painting: n is clamped to
    // [1, what the hardware allows].
    void set_threads(int n);
    // The default: every hardware thread, up to kMaxThreads.
    static int hardware_threads();

    // Calls band(i) for every i in [0, bands) exactly once, spread over the workers and the
    // caller; returns when all have returned. Serial when bands < 2 or threads() == 1.
    template <class F>
    void run(int bands, F&& band) {
        using Fn = std::remove_reference_t<F>;
        run(bands, [](void* f, int i) { (*static_cast<Fn*>(f))(i); }, static_cast<void*>(&band));
    }
    void run(int bands, void (*fn)(void*, int), void* context);
    // The same in two halves, so the caller can do other work while the workers paint: start()
    // hands the bands out and returns at once (false, with nothing handed out, where run() would
    // paint serially: the caller then paints them itself); finish() paints on the caller
    // whatever band is left and returns when every one is done. Between the two the caller
    // must not ask the pool again, nor touch what the bands touch.
    bool start(int bands, void (*fn)(void*, int), void* context);
    void finish();

    // Rows [y0, y1) holding `work` units, cut into bands of at least `band_work` units each
    // (and a few bands per thread, so a thread held up elsewhere costs little): calls
    // paint(first, end) for each band's rows. One band, on the caller, when that is all it holds.
    template <class F>
    void rows(int y0, int y1, long long work, long long band_work, F&& paint) {
        const int width = threads();
        const long long most =
            width < 2 ? 1 : std::min<long long>({kMaxBands, 3LL * width, y1 - y0, work / std::max(1LL, band_work)});
        if (most < 2) {
            if (y1 > y0) paint(y0, y1);
            return;
        }
        const int bands = static_cast<int>(most), h = y1 - y0;
        run(bands, [&](int i) { paint(y0 + h * i / bands, y0 + h * (i + 1) / bands); });
    }

    // Calls that were painted on more than one thread (tests check the parallel path ran).
    std::uint64_t parallel_runs() const { return parallel_runs_.load(std::memory_order_relaxed); }

private:
    BandPool();
    void start_workers(int count);
    void work(int index);
    // Takes the next band of job `gen` from the claim word; false when none is left.
    bool claim(std::uint32_t gen, int& band);

    std::atomic<int> threads_;
    std::vector<std::thread> workers_;  // never joined: see the top of the file
    std::uint32_t next_gen_ = 0;
    int bands_ = 0;  // of the job handed out

    // The job: its function and context are written before the claim word names it and are
    // kept until every band has been done.
    void (*fn_)(void*, int) = nullptr;
    void* context_ = nullptr;
    // Generation (high 32 bits), bands (bits 16..23) and the next band (low 16 bits), in one
    // word so a band is claimed only from the job it belongs to.
    alignas(64) std::atomic<std::uint64_t> claim_{0};
    alignas(64) std::atomic<int> done_{0};
    alignas(64) std::atomic<std::uint32_t> gen_{0};  // what sleeping workers wait on
    std::atomic<int> sleepers_{0};
    std::atomic<int> active_{0};  // workers with an index below this take part
    std::atomic<std::uint64_t> parallel_runs_{0};
    std::atomic<bool> busy_{false};  // a call is being handed out
};

}  // namespace engine::render
