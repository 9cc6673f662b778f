#pragma once
// PaintingSaveData: the answer to "user/paintings?words=true", the paintings the service holds
// and where their files lie. Read by the shrine's controller. Plain data, main thread only.
//
// `data` and `paintings` stay absent when the body lacks them, so a reader can leave the local
// list alone rather than merge nothing.

#include <optional>
#include <string>
#include <vector>

#include "engine/data/Fields.hpp"
#include "painting/PaintingInfo.hpp"

struct PaintingData {
    std::optional<std::vector<PaintingInfo>> paintings;
    std::string painting_url;  // a file's address is painting_url + "/" + file

    std::string ToString() const;
    bool operator==(const PaintingData&) const = default;
    WISP_FIELDS(paintings, painting_url)
};

struct PaintingSaveData {
    std::optional<PaintingData> data;

    std::string ToString() const;
    bool operator==(const PaintingSaveData&) const = default;
    WISP_FIELDS(data)
};
