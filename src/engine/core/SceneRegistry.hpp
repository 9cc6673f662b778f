#pragma once
// The table of scenes by name. Each scene is a builder that fills a fresh root node with the
// scene's nodes and controllers; the engine calls it when the scene is loaded. Scenes are
// registered once at start-up, before the first frame.

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine::core {

class Node;

class SceneRegistry {
public:
    using Builder = std::function<void(Node& root)>;

    void add(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }
    bool has(const std::string& name) const { return builders_.count(name) != 0; }
    const Builder* find(const std::string& name) const {
        auto it = builders_.find(name);
        return it == builders_.end() ? nullptr : &it->second;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& [name, builder] : builders_) out.push_back(name);
        return out;
    }

private:
    std::map<std::string, Builder> builders_;
};

}  // namespace engine::core
