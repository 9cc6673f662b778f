#pragma once
// A fixed set of threads running queued jobs in arrival order. Owned by HttpServer, which
// hands it every complete request; post() may be called from any thread. The thread that
// went idle last takes the next job, so a light load stays on a few warm threads however
// many the pool has (on PostgreSQL much of a large pool waits for the disk under a write
// load). The destructor runs what is queued, then joins.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace wisp::service {

class WorkerPool {
  public:
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void post(std::function<void()> job);

  private:
    // An idle thread, waiting to be handed a job.
    struct Idle {
        std::condition_variable wake;
        std::function<void()> job;
        bool handed = false;
    };
    void work();

    std::mutex mutex_;
    std::deque<std::function<void()>> jobs_;  // waiting for a thread
    std::vector<Idle*> idle_;                 // the last to go idle at the back
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace wisp::service
