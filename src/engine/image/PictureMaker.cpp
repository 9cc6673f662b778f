/*
 * Runs a queue of decode-and-scale jobs on one worker thread. A ticket moves from waiting_ to
 * making_ to done_, each move under mutex_, so a locked look finds it in one place at most. The
 * slow work happens unlocked in bands of rows, and drop_making_ is how the owner tells the worker
 * between bands that the result is no longer wanted.
 */
#include "engine/image/PictureMaker.hpp"

#include <algorithm>
#include <utility>

#include "engine/image/PngRowDecoder.hpp"
#include "engine/image/Resize.hpp"

namespace engine::image {
namespace {

// Rows decoded or scaled between two looks at whether the job was cancelled.
constexpr int kBandRows = 64;

}  // namespace

PictureMaker::~PictureMaker() {
    {
        // Both flags are set under the lock so the worker cannot miss them between testing its
        // condition and going to sleep. stop_ ends the loop, leaving waiting jobs unmade;
        // drop_making_ cuts short the picture in hand, so the join need not wait for all of it.
        std::lock_guard lock(mutex_);
        stop_ = true;
        drop_making_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

std::uint64_t PictureMaker::ask(std::span<const std::uint8_t> png, int width, int height) {
    // Needs no lock, as only the owner's thread touches the counter. It starts at 1, which leaves
    // 0 free to mean "none" in making_.
    const std::uint64_t ticket = next_ticket_++;
    Job job{ticket, std::vector<std::uint8_t>(png.begin(), png.end()), width, height};
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(job));
        if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    }
    wake_.notify_one();
    return ticket;
}

void PictureMaker::cancel(std::uint64_t ticket) {
    std::lock_guard lock(mutex_);
    std::erase_if(waiting_, [ticket](const Job& j) { return j.ticket == ticket; });
    std::erase_if(done_, [ticket](const Made& m) { return m.ticket == ticket; });
    if (making_ == ticket) drop_making_ = true;
}

std::vector<PictureMaker::Made> PictureMaker::take() {
    std::lock_guard lock(mutex_);
    return std::exchange(done_, {});
}

std::optional<PictureMaker::Made> PictureMaker::wait(std::uint64_t ticket) {
    std::unique_lock lock(mutex_);
    for (;;) {
        const auto made = std::find_if(done_.begin(), done_.end(), [ticket](const Made& m) { return m.ticket == ticket; });
        if (made != done_.end()) {
            Made out = std::move(*made);
            done_.erase(made);
            return out;
        }
        // Without this test a ticket that is nowhere in the queue would wait forever. made_ is
        // notified after every job, not just this one, so the loop searches again on each wakeup.
        const bool asked = (making_ == ticket && !drop_making_) ||
                           std::any_of(waiting_.begin(), waiting_.end(), [ticket](const Job& j) { return j.ticket == ticket; });
        if (!asked) return std::nullopt;
        made_.wait(lock);
    }
}

std::size_t PictureMaker::pending() const {
    std::lock_guard lock(mutex_);
    return waiting_.size() + done_.size() + (making_ != 0 && !drop_making_ ? 1 : 0);
}

void PictureMaker::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
        if (stop_) return;
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        making_ = job.ticket;
        drop_making_ = false;
        lock.unlock();
        // Made without the lock, a band at a time; a cancel is seen between bands.
        auto still_wanted = [this] {
            std::lock_guard look(mutex_);
            return !drop_making_;
        };
        Made made{job.ticket, false, {}};
        bool wanted = true;
        if (auto opened = PngRowDecoder::open(job.png)) {
            // The decoder has its own copy of the bytes, so this one can go before the pixels are
            // decoded.
            job.png = {};
            PngRowDecoder decoder = std::move(*opened);
            bool decoded = false, broken = false;
            while (wanted && !decoded && !broken) {
                const auto finished = decoder.decode_rows(kBandRows);
                broken = !finished;
                decoded = finished && *finished;
                wanted = still_wanted();
            }
            if (wanted && decoded) {
                const Image source = decoder.take();
                made.picture = Image(job.width, job.height);
                // A height of 150 is scaled as rows 0-64, 64-128 and 128-150, the end row being
                // exclusive.
                for (int y = 0; wanted && y < job.height; y += kBandRows) {
                    resize_bilinear_rows(source, made.picture, y, std::min(y + kBandRows, job.height));
                    wanted = still_wanted();
                }
                made.ok = true;
            }
        }
        if (!made.ok) made.picture = {};
        lock.lock();
        // Tested again under the lock, because a cancel may have come after the last look between
        // bands. A picture left half scaled has drop_making_ set and so never reaches done_.
        if (!drop_making_) done_.push_back(std::move(made));
        making_ = 0;
        drop_making_ = false;
        made_.notify_all();
    }
}

}  // namespace engine::image
