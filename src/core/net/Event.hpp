#pragma once
// A list of listeners, as a requester's typed event: a controller adds its handler before a
// call and removes it (by the id Add gave) when its answer has come, so each answer is
// handled once. Raising calls the listeners present at that moment. Main thread only.

#include <functional>
#include <utility>
#include <vector>

template <class T>
class Event {
public:
    using Listener = std::function<void(const T&)>;

    int Add(Listener listener) {
        listeners_.emplace_back(++next_id_, std::move(listener));
        return next_id_;
    }
    void Remove(int id) {
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }
    void Clear() { listeners_.clear(); }
    bool HasListeners() const { return !listeners_.empty(); }
    int Count() const { return static_cast<int>(listeners_.size()); }

    void Raise(const T& value) {
        auto listeners = listeners_;  // a listener may remove itself
        for (auto& [id, listener] : listeners)
            if (listener) listener(value);
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int next_id_ = 0;
};
