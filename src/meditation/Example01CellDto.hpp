#pragma once
// Example01CellDto: what one cell of the mandala carousel shows and does: the mandala's index
// and name, and the callback a tap on it runs (with index and name). Plain data.

#include <functional>
#include <string>

struct Example01CellDto {
    int Index = 0;
    std::string Name;
    std::function<void(int index, const std::string& name)> OnCellClicked;
};
