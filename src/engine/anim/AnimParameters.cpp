/*
 * Reads parameters with find rather than operator[], so asking for an unknown name gives the
 * fallback and adds no entry.
 */
#include "engine/anim/AnimParameters.hpp"

namespace engine::anim {

int AnimParameters::get_integer(const std::string& name, int fallback) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? fallback : it->second;
}

bool AnimParameters::get_bool(const std::string& name, bool fallback) const {
    auto it = bools_.find(name);
    return it == bools_.end() ? fallback : it->second;
}

}  // namespace engine::anim
