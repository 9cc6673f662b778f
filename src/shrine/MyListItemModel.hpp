#pragma once
// MyListItemModel: one entry of the painting hall's list. It carries no painting: an entry's
// position in the list selects the saved painting shown. Plain data.

#include <string>

#include "engine/render/Types.hpp"

struct MyListItemModel {
    std::string title;
    engine::render::Color color{255, 255, 255, 255};
};
