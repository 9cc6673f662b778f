/*
 * Keeps values in a flat list searched from the front. set() overwrites a name already present, so
 * each name occurs once.
 */
#include "engine/anim/Pose.hpp"

#include <algorithm>

namespace engine::anim {

void Pose::set(std::string_view name, float value) {
    for (auto& [key, v] : values_)
        if (key == name) {
            v = value;
            return;
        }
    values_.emplace_back(std::string(name), value);
}

float Pose::get(std::string_view name, float fallback) const {
    for (const auto& [key, v] : values_)
        if (key == name) return v;
    return fallback;
}

bool Pose::has(std::string_view name) const {
    return std::any_of(values_.begin(), values_.end(), [&](const auto& kv) { return kv.first == name; });
}

Pose Pose::blend(const Pose& a, const Pose& b, float weight, float fallback) {
    weight = std::clamp(weight, 0.0f, 1.0f);
    Pose out;
    // The first pass covers every name in a, the second those only in b. With a fallback of 0, a
    // value of 1 held only by a becomes 0.75 at weight 0.25.
    for (const auto& [key, v] : a.values_) out.set(key, v + (b.get(key, fallback) - v) * weight);
    for (const auto& [key, v] : b.values_)
        if (!a.has(key)) out.set(key, fallback + (v - fallback) * weight);
    return out;
}

}  // namespace engine::anim
