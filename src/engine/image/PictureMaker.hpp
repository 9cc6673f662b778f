#pragma once
// PictureMaker: decodes PNG pictures and scales them to a given size on a worker thread of its
// own, one picture at a time in the order they were asked for, so that whoever shows them (a
// scrolling wall of cards) does not spend its frames on it. Each picture is asked for under a
// ticket; a cancelled ticket is dropped (between bands of rows if it is being made), so what the
// maker holds is at most the pictures asked for and not yet taken. The worker starts with the
// first request and is stopped and joined when the maker is destroyed. Every public call is
// made from one thread (the owner's); the worker touches only the jobs.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "engine/image/Image.hpp"

namespace engine::image {

class PictureMaker {
public:
    struct Made {
        std::uint64_t ticket = 0;
        bool ok = false;  // false: the bytes were no picture; `picture` is empty
        Image picture;    // width x height
    };

    PictureMaker() = default;
    ~PictureMaker();
    PictureMaker(const PictureMaker&) = delete;
    PictureMaker& operator=(const PictureMaker&) = delete;

    // Asks for `png` (copied) decoded and scaled to width x height; returns its ticket.
    std::uint64_t ask(std::span<const std::uint8_t> png, int width, int height);
    // Forgets the ticket, whether it is waiting, being made or made.
    void cancel(std::uint64_t ticket);
    // The pictures made since the last call, in the order they were asked for.
    std::vector<Made> take();
    // Waits until the ticket's picture is made and returns it; nothing for a ticket that is
    // unknown, cancelled or already taken.
    std::optional<Made> wait(std::uint64_t ticket);
    // Asked for and not yet taken.
    std::size_t pending() const;

private:
    struct Job {
        std::uint64_t ticket = 0;
        std::vector<std::uint8_t> png;
        int width = 0, height = 0;
    };
    void work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;  // the worker: a job or the stop
    std::condition_variable made_;  // the owner, in wait()
    std::deque<Job> waiting_;
    std::uint64_t making_ = 0;  // the ticket being made, 0 for none
    bool drop_making_ = false;  // it was cancelled
    std::vector<Made> done_;
    std::uint64_t next_ticket_ = 1;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace engine::image
