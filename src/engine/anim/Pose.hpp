#pragma once
// Pose: the named values a clip produces for one instant (an eye's openness, a tail's angle).
// A small value type; anyone may make and blend one. Values a pose does not hold read as the
// caller's fallback, so a clip only sets what it moves.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::anim {

class Pose {
public:
    void set(std::string_view name, float value);
    float get(std::string_view name, float fallback = 0) const;
    bool has(std::string_view name) const;
    std::size_t size() const { return values_.size(); }
    void clear() { values_.clear(); }
    const std::vector<std::pair<std::string, float>>& values() const { return values_; }

    // a towards b by weight (0 gives a, 1 gives b). A value held by only one side blends with
    // the fallback on the other side, so a value fades in and out with its clip.
    static Pose blend(const Pose& a, const Pose& b, float weight, float fallback = 0);

private:
    std::vector<std::pair<std::string, float>> values_;
};

}  // namespace engine::anim
