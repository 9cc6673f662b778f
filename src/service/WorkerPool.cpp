#include "service/WorkerPool.hpp"

#include <algorithm>

namespace wisp::service {

WorkerPool::WorkerPool(int threads) {
    for (int i = 0; i < (threads < 1 ? 1 : threads); ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (Idle* w : idle_) w->wake.notify_one();
    }
    for (auto& t : threads_) t.join();
}

void WorkerPool::post(std::function<void()> job) {
    std::unique_lock lock(mutex_);
    if (idle_.empty()) {
        jobs_.push_back(std::move(job));
        return;
    }
    Idle* w = idle_.back();
    idle_.pop_back();
    w->job = std::move(job);
    w->handed = true;
    lock.unlock();
    w->wake.notify_one();
}

void WorkerPool::work() {
    Idle me;
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            if (!jobs_.empty()) {
                job = std::move(jobs_.front());
                jobs_.pop_front();
            } else if (stopping_) {
                return;
            } else {
                idle_.push_back(&me);
                me.wake.wait(lock, [&] { return me.handed || stopping_; });
                if (!me.handed) {
                    idle_.erase(std::find(idle_.begin(), idle_.end(), &me));
                    continue;  // runs what is still queued, then ends
                }
                job = std::move(me.job);
                me.handed = false;
            }
        }
        job();
    }
}

}  // namespace wisp::service
