#pragma once
// PaintingCopy: "Save a copy" of a finished painting in the desktop's pictures folder (what
// `xdg-user-dir PICTURES` names, else ~/Pictures) under a readable name such as
// "Wisp painting 2026-03-05 18.04.09.png"; a name already taken gets " (2)", " (3)"... Static;
// main thread only (it runs a short fixed command).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/DateTime.hpp"
#include "engine/data/Result.hpp"

class PaintingCopy {
public:
    static std::string PicturesDirectory();
    static std::string ReadableName(const engine::data::DateTime& when);
    // Writes the PNG; gives the folder it went to.
    static engine::data::Result<std::string> Save(const std::vector<std::uint8_t>& png, const engine::data::DateTime& when);
};
