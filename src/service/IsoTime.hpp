#pragma once
// Reading and writing the ISO 8601 date-times the app sends ("2021-03-04T10:11:12.1234567
// +05:30", "...Z", or no zone). Pure functions; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wisp::service {

class IsoTime {
  public:
    // The instant in 100-nanosecond ticks since 0001-01-01T00:00:00 UTC. A time without a
    // zone is taken as UTC. Nullopt when the text is not such a date-time.
    static std::optional<std::int64_t> parseTicks(std::string_view text);

    // Now as UTC text with seconds ("2026-03-05T12:04:09Z").
    static std::string nowUtc();
    // Seconds since the Unix epoch.
    static std::int64_t nowSeconds();
};

}  // namespace wisp::service
