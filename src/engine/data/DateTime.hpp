#pragma once
// DateTime: a point in time as 100 ns ticks since 0001-01-01T00:00:00 of its own wall clock,
// tagged Local, Utc or Unspecified, with the ISO 8601 text form the service and the local
// files use. A value type; anyone may use it from any thread (local-time conversion reads
// the process's time zone through localtime_r, and each thread remembers the offsets of a few
// recent days).
//
// Comparisons and differences look at the ticks only, never at the kind, so a Local and a
// Utc value with equal ticks compare equal; convert first when that matters. Results that
// would leave 0001-01-01 .. 9999-12-31T23:59:59.9999999 are clamped to that range.

#include <chrono>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/data/Json.hpp"
#include "engine/data/JsonTree.hpp"
#include "engine/data/Result.hpp"

namespace engine::data {

enum class DateTimeKind { Unspecified, Utc, Local };

// A span of 100 ns ticks; std::chrono arithmetic works on it directly.
using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

inline double TotalSeconds(TimeSpan span) {
    return std::chrono::duration<double>(span).count();
}

class DateTime {
  public:
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerDay = TicksPerSecond * 86'400;
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31, last tick
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

    // The zero time 0001-01-01T00:00:00, Unspecified: the value of an unset date-time.
    constexpr DateTime() = default;
    constexpr explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
        : ticks_(ticks < 0 ? 0 : (ticks > MaxTicks ? MaxTicks : ticks)), kind_(kind) {}
    // Calendar fields; fields past their range roll over into the next larger one (like timegm).
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             std::int64_t fraction_ticks = 0, DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime Now();     // local wall clock, Local
    static DateTime UtcNow();  // Utc
    static constexpr DateTime MinValue() { return DateTime(); }
    static constexpr DateTime MaxValue() { return DateTime(MaxTicks); }

    static DateTime FromTimePoint(std::chrono::system_clock::time_point point);  // Utc
    // Local and Unspecified values are taken as local wall-clock times.
    std::chrono::system_clock::time_point ToTimePoint() const;
    // Seconds since 1970-01-01T00:00:00Z (Local and Unspecified are taken as local times).
    std::int64_t ToUnixSeconds() const;

    // Utc and Unspecified are taken as UTC; a Local value is returned as it is.
    DateTime ToLocalTime() const;
    // Local and Unspecified are taken as local; a Utc value is returned as it is.
    DateTime ToUniversalTime() const;
    DateTime WithKind(DateTimeKind kind) const { return DateTime(ticks_, kind); }
    // The local time zone's offset from UTC at this instant, for a Local value (else zero).
    std::chrono::seconds UtcOffset() const;

    constexpr std::int64_t Ticks() const { return ticks_; }
    constexpr DateTimeKind Kind() const { return kind_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(ticks_ / (TicksPerSecond * 3600) % 24); }
    int Minute() const { return static_cast<int>(ticks_ / (TicksPerSecond * 60) % 60); }
    int Second() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
    int Millisecond() const { return static_cast<int>(ticks_ / 10'000 % 1000); }
    std::int64_t FractionTicks() const { return ticks_ % TicksPerSecond; }
    int DayOfWeek() const { return static_cast<int>((ticks_ / TicksPerDay + 1) % 7); }  // 0 Sunday
    DateTime Date() const { return DateTime(ticks_ - ticks_ % TicksPerDay, kind_); }
    TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TicksPerDay); }

    DateTime AddSeconds(double seconds) const;
    DateTime AddMilliseconds(double milliseconds) const { return AddSeconds(milliseconds / 1000); }
    DateTime AddMinutes(double minutes) const { return AddSeconds(minutes * 60); }
    DateTime AddHours(double hours) const { return AddSeconds(hours * 3600); }
    DateTime AddDays(double days) const { return AddSeconds(days * 86'400); }

    // ISO 8601: 2024-03-05T14:07:09.1234567+01:00 (Local), ...Z (Utc), no zone (Unspecified).
    // Up to seven fraction digits with trailing zeros dropped; none when the fraction is zero.
    std::string ToIsoString() const;
    // Appends the same text to `out`.
    void AppendIsoString(std::string& out) const;
    // Reads the form above (a space may stand for the T, any number of fraction digits, the
    // offset as +hh:mm, +hhmm or +hh). A time with an offset is returned as a Local time, one
    // with Z as Utc, one without zone as Unspecified.
    static Result<DateTime> Parse(std::string_view text);

    // Re-reads the TZ setting and forgets the offsets remembered under the old one; call after
    // changing the TZ environment variable.
    static void RefreshTimeZone();

    friend constexpr bool operator==(DateTime a, DateTime b) { return a.ticks_ == b.ticks_; }
    friend constexpr std::strong_ordering operator<=>(DateTime a, DateTime b) {
        return a.ticks_ <=> b.ticks_;
    }
    friend DateTime operator+(DateTime t, TimeSpan span) { return t.Plus(span.count()); }
    friend DateTime operator-(DateTime t, TimeSpan span) { return t.Plus(-span.count()); }
    friend TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan(a.ticks_ - b.ticks_); }
    DateTime& operator+=(TimeSpan span) { return *this = *this + span; }
    DateTime& operator-=(TimeSpan span) { return *this = *this - span; }

  private:
    DateTime Plus(std::int64_t ticks) const;

    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace engine::data

namespace engine::json {

// Date-times travel as their ISO 8601 text; anything else, or unparseable text, keeps the
// member's current value.
template <>
struct Adapter<engine::data::DateTime> {
    static bool read(const Json& j, engine::data::DateTime& out) {
        if (!j.is_string()) return false;
        auto parsed = engine::data::DateTime::Parse(j.get_ref<const std::string&>());
        if (!parsed) return false;
        out = *parsed;
        return true;
    }
    static Json write(const engine::data::DateTime& value) { return value.ToIsoString(); }
    static bool read_tree(const JsonTree& tree, std::uint32_t index, engine::data::DateTime& out) {
        if (tree.kind(index) != JsonTree::Kind::String) return false;
        auto parsed = engine::data::DateTime::Parse(tree.text(index));
        if (!parsed) return false;
        out = *parsed;
        return true;
    }
    // The text is digits and signs only: nothing in it needs escaping.
    static void write_text(std::string& out, const engine::data::DateTime& value) {
        out += '"';
        value.AppendIsoString(out);
        out += '"';
    }
};

}  // namespace engine::json
