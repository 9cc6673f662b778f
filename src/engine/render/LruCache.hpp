#pragma once
// LruCache: a bounded map that forgets its least recently used entries first. Each entry has a
// cost (bytes, or 1); when the total passes the budget the oldest entries are evicted and handed
// to the evict callback (to free textures). Single-threaded.

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace engine::render {

template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
public:
    using Evict = std::function<void(Value&)>;
    explicit LruCache(std::size_t budget, Evict evict = {}) : budget_(budget), evict_(std::move(evict)) {}
    ~LruCache() { clear(); }
    LruCache(const LruCache&) = delete;
    LruCache& operator=(const LruCache&) = delete;

    Value* find(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        return &it->second->value;
    }
    Value& put(const Key& key, Value value, std::size_t cost = 1) {
        if (auto it = index_.find(key); it != index_.end()) drop(it->second);
        order_.push_front({key, std::move(value), cost});
        index_.emplace(key, order_.begin());
        total_ += cost;
        // The newest entry always stays, even when it alone exceeds the budget.
        while (total_ > budget_ && order_.size() > 1) drop(std::prev(order_.end()));
        return order_.front().value;
    }
    void clear() {
        while (!order_.empty()) drop(order_.begin());
    }
    std::size_t size() const { return order_.size(); }
    std::size_t cost() const { return total_; }

private:
    struct Entry {
        Key key;
        Value value;
        std::size_t cost;
    };
    using Iter = typename std::list<Entry>::iterator;
    void drop(Iter it) {
        if (evict_) evict_(it->value);
        total_ -= it->cost;
        index_.erase(it->key);
        order_.erase(it);
    }
    std::size_t budget_;
    Evict evict_;
    std::size_t total_ = 0;
    std::list<Entry> order_;
    std::unordered_map<Key, Iter, Hash> index_;
};

}  // namespace engine::render
