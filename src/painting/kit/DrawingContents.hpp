#pragma once
// DrawingContents: what has been painted on one shape: its marks live as child nodes of the
// contents' node; this part keeps the sorting counters and, per part name, the colour and
// sorting order given by fills. One per shape, made by the drawing tool; its History sits on
// the same node. Main thread only.

#include <map>
#include <string>

#include "engine/core/Controller.hpp"
#include "engine/render/Types.hpp"

namespace painting_kit {

class DrawingContents : public engine::core::Controller {
public:
    int currentSortingOrder = 0;
    int lastPartSortingOrder = 0;
    std::map<std::string, engine::render::Color> shapePartsColors;
    std::map<std::string, int> shapePartsSortingOrder;

    // The order for a new mark: one above the last, and above the last filled part.
    int RaiseSortingOrder() {
        ++currentSortingOrder;
        if (lastPartSortingOrder >= currentSortingOrder) currentSortingOrder = lastPartSortingOrder + 1;
        return currentSortingOrder;
    }
};

}  // namespace painting_kit
