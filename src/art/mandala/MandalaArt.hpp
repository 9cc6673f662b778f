#pragma once
// MandalaArt: the nine mandalas of the meditation, drawn by code. Each is a Sprite that draws
// itself into any square (rings of petals, dots and lines in its own palette and symmetry),
// so it stays sharp at every size and turns with its node. Publish() puts them in the
// sprite store as "Mandalas/0" to "Mandalas/8"; it may be called any number of times.
// Stateless; main thread only (the store is).

#include <array>
#include <string>

#include "engine/ui/Sprite.hpp"

namespace art {

class MandalaArt {
public:
    static constexpr int kCount = 9;
    static constexpr const char* kPathPrefix = "Mandalas/";

    // The names the carousel shows, in index order.
    static const std::array<std::string, kCount>& Names();
    // Mandala `index` (0 to 8); an index outside gives an empty sprite.
    static engine::ui::Sprite Make(int index);
    static void Publish();
};

}  // namespace art
