#pragma once
// AnimParameters: an animator's named integer, boolean and trigger parameters, which game code
// sets by name and which select and shape the clips. A trigger stays set until a transition
// that waits for it fires. Plain data, main thread only.

#include <map>
#include <string>

namespace engine::anim {

class AnimParameters {
public:
    void set_integer(const std::string& name, int value) { ints_[name] = value; }
    int get_integer(const std::string& name, int fallback = 0) const;
    void set_bool(const std::string& name, bool value) { bools_[name] = value; }
    bool get_bool(const std::string& name, bool fallback = false) const;
    void set_trigger(const std::string& name) { triggers_[name] = true; }
    void reset_trigger(const std::string& name) { triggers_.erase(name); }
    bool trigger_set(const std::string& name) const { return triggers_.count(name) != 0; }

    bool has_integer(const std::string& name) const { return ints_.count(name) != 0; }
    bool has_bool(const std::string& name) const { return bools_.count(name) != 0; }

private:
    std::map<std::string, int> ints_;
    std::map<std::string, bool> bools_;
    std::map<std::string, bool> triggers_;
};

}  // namespace engine::anim
