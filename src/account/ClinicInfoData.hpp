#pragma once
// ClinicInfoData: the answer to "clinics", the clinics and their clinicians that fill the
// registration drop-downs. Plain data, main thread only.

#include <optional>
#include <string>
#include <vector>

#include "core/net/Response.hpp"
#include "engine/data/Fields.hpp"

struct ClinicianData {
    std::string name;
    std::string id;

    bool operator==(const ClinicianData&) const = default;
    WISP_FIELDS(name, id)
};

struct ClinicData {
    std::string name;
    std::string id;
    std::vector<ClinicianData> clinicians;

    bool operator==(const ClinicData&) const = default;
    WISP_FIELDS(name, id, clinicians)
};

struct ClinicInfo {
    std::vector<ClinicData> clinics;

    bool operator==(const ClinicInfo&) const = default;
    WISP_FIELDS(clinics)
};

struct ClinicInfoData : Response {
    std::optional<ClinicInfo> data;

    bool operator==(const ClinicInfoData&) const = default;
    WISP_FIELDS_DERIVED(Response, data)
};
