#pragma once
// What the app reports about the device: a stable unique identifier and the time-zone
// name. Stateless; any thread may call it. The sources are parameters so tests can give
// their own files.

#include <filesystem>
#include <string>

namespace engine::platform {

class DeviceInfo {
  public:
    // 32 lower-case hex digits. Derived from the machine id by a keyed BLAKE2b hash, so the
    // raw id never leaves the machine; without a usable machine id, a random id kept in
    // `fallback_dir`/"device-id" (made on first use). Without a place to keep it, the id
    // is random for this call; "" only when the system has no random source.
    static std::string unique_id(const std::filesystem::path& fallback_dir,
                                 const std::filesystem::path& machine_id_file = "/etc/machine-id");

    // The IANA name ("Europe/Berlin"): from TZ, else /etc/timezone, else the target of the
    // /etc/localtime link, else "UTC".
    static std::string time_zone_name();
    static std::string time_zone_name(const char* tz_variable,
                                      const std::filesystem::path& timezone_file,
                                      const std::filesystem::path& localtime_link);
};

}  // namespace engine::platform
