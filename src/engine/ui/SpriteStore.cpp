/*
 * Holds sprites in one shared map, made on first use so publishing does not depend on static
 * initialisation order; a repeated path replaces its sprite, and load returns a copy.
 */
#include "engine/ui/SpriteStore.hpp"

#include <map>

namespace engine::ui {

namespace {
std::map<std::string, Sprite>& store() {
    static std::map<std::string, Sprite> sprites;
    return sprites;
}
}  // namespace

void SpriteStore::put(const std::string& path, Sprite sprite) { store()[path] = std::move(sprite); }

Sprite SpriteStore::load(const std::string& path) {
    const auto it = store().find(path);
    return it == store().end() ? Sprite{} : it->second;
}

bool SpriteStore::has(const std::string& path) { return store().count(path) != 0; }

}  // namespace engine::ui
