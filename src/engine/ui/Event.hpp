#pragma once
// Event: a list of listeners a widget calls when something happens (a click, a new value).
// Listeners may add or remove listeners, or destroy the widget, while the event is running:
// the call works on a copy of the list. Main thread only.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for remove().
    int add(Listener listener) {
        listeners_.push_back({next_id_, std::move(listener)});
        return next_id_++;
    }
    void remove(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void clear() { listeners_.clear(); }
    bool empty() const { return listeners_.empty(); }
    std::size_t size() const { return listeners_.size(); }

    void operator()(Args... args) const {
        if (listeners_.empty()) return;
        const auto copy = listeners_;
        for (const auto& e : copy) e.fn(args...);
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int next_id_ = 1;
};

}  // namespace engine::ui
