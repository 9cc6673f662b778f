#pragma once
// SpriteStore: the resource store of pictures, addressed by path ("Mandalas/3"). Art code
// publishes its sprites at start-up (or when a scene first needs them); screens load them by
// path. A path that holds nothing loads an empty sprite. Main thread only.

#include <string>

#include "engine/ui/Sprite.hpp"

namespace engine::ui {

class SpriteStore {
public:
    static void put(const std::string& path, Sprite sprite);
    static Sprite load(const std::string& path);
    static bool has(const std::string& path);
};

}  // namespace engine::ui
