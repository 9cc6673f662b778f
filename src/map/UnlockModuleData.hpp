#pragma once
// UnlockModuleData: the answer to "user/module/unlock", read by the map's controller.
// `data.success` names the module the service opened; `data.error` is its refusal. Plain data,
// main thread only.

#include <optional>
#include <string>

#include "core/net/Response.hpp"
#include "engine/data/Fields.hpp"

struct UnlockModuleDetails {
    std::string success;
    std::string error;

    bool operator==(const UnlockModuleDetails&) const = default;
    WISP_FIELDS(success, error)
};

struct UnlockModuleData : Response {
    std::optional<UnlockModuleDetails> data;

    bool operator==(const UnlockModuleData&) const = default;
    WISP_FIELDS_DERIVED(Response, data)
};
