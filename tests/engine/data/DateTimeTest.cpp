/*
 * Tests a date and time value that counts 100-nanosecond ticks from the start of year 1 and
 * carries a kind: unspecified, UTC or local. The tests go from calendar fields and arithmetic
 * through text output, zone conversion and parsing to the JSON adapter. Local results depend on
 * the TZ variable, so tests that need a known zone hold a scoped guard that sets it and puts it
 * back. Equality compares ticks and ignores the kind, which is why the kind is checked separately
 * where it matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <time.h>

#include "engine/data/DateTime.hpp"

namespace {

using engine::data::DateTime;
using engine::data::DateTimeKind;
using engine::data::TimeSpan;

// Runs a test in a fixed POSIX time zone (no tz database needed) and restores the old one.
class InZone {
  public:
    // The old value is copied before setenv, which may invalidate the pointer from getenv. The
    // refresh has to follow the change, because DateTime remembers offsets and would go on using
    // those of the previous zone.
    explicit InZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        DateTime::RefreshTimeZone();
    }
    // Restores and refreshes again, so later tests see neither the variable nor offsets remembered
    // from this zone. Guards that nest unwind in reverse order.
    ~InZone() {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        DateTime::RefreshTimeZone();
    }

  private:
    // Empty when TZ was not set at all, which differs from set to an empty string; the destructor
    // then removes the variable instead of assigning it.
    std::optional<std::string> old_;
};

// POSIX zones count hours west of Greenwich, so the minus sign means east: this zone is UTC+05:30
// and has no daylight saving.
constexpr const char* kIndia = "IST-5:30";
// Five hours behind UTC. Daylight time runs from the second Sunday of March to the first Sunday of
// November, changing at 02:00 local, so spring falls at 07:00 UTC and autumn at 06:00 UTC.
constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";
// Same rules at 3:30 behind, which puts the changes at 05:30 and 04:30 UTC, off the whole hour.
constexpr const char* kNewfoundland = "NST3:30NDT,M3.2.0,M11.1.0";

TEST(DateTime, CalendarFieldsAndTicks) {
    EXPECT_EQ(DateTime().Ticks(), 0);
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
    // The seventh argument counts ticks, not milliseconds, so 9'999'999 is the last tick of a
    // second.
    EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 9'999'999).Ticks(), DateTime::MaxTicks);

    DateTime leap(2024, 2, 29, 13, 14, 15, 1'234'567);
    EXPECT_EQ(leap.Year(), 2024);
    EXPECT_EQ(leap.Month(), 2);
    EXPECT_EQ(leap.Day(), 29);
    EXPECT_EQ(leap.Hour(), 13);
    EXPECT_EQ(leap.Minute(), 14);
    EXPECT_EQ(leap.Second(), 15);
    // 10'000 ticks make a millisecond, and the rest is cut off: 1'234'567 gives 123.
    EXPECT_EQ(leap.Millisecond(), 123);
    EXPECT_EQ(leap.FractionTicks(), 1'234'567);
    EXPECT_EQ(leap.DayOfWeek(), 4);  // a Thursday
    EXPECT_EQ(leap.Date(), DateTime(2024, 2, 29));
    EXPECT_EQ(DateTime(2024, 3, 5).DayOfWeek(), 2);
    // Days count from Sunday as 0, so the calendar's first day, a Monday, gives 1.
    EXPECT_EQ(DateTime(1, 1, 1).DayOfWeek(), 1);

    // Fields past their range roll over.
    EXPECT_EQ(DateTime(2023, 13, 1), DateTime(2024, 1, 1));
    // Month 0 is the December before, so rolling works downwards as well. In the next line,
    // February 2024 has 29 days and day 30 becomes the first of March.
    EXPECT_EQ(DateTime(2024, 0, 1), DateTime(2023, 12, 1));
    EXPECT_EQ(DateTime(2024, 2, 30), DateTime(2024, 3, 1));
    EXPECT_EQ(DateTime(2024, 1, 1, 25, 0, 0), DateTime(2024, 1, 2, 1, 0, 0));
}

TEST(DateTime, ArithmeticAndComparisonsUseTicksOnly) {
    DateTime start(2024, 3, 5, 23, 59, 59, 5'000'000, DateTimeKind::Local);
    DateTime end = start.AddSeconds(1.5);
    // 23:59:59.5 plus 1.5 seconds crosses midnight. The expected value has no kind, so the kind is
    // checked on its own in the next line.
    EXPECT_EQ(end, DateTime(2024, 3, 6, 0, 0, 1));
    EXPECT_EQ(end.Kind(), DateTimeKind::Local);
    EXPECT_DOUBLE_EQ(engine::data::TotalSeconds(end - start), 1.5);
    EXPECT_EQ((start + TimeSpan(1)).Ticks(), start.Ticks() + 1);
    EXPECT_EQ(start.AddDays(-1), DateTime(2024, 3, 4, 23, 59, 59, 5'000'000));
    // Both amounts are 10 nanoseconds, a tenth of a tick, and round to nothing.
    EXPECT_EQ(start.AddMilliseconds(0.00001), start.AddSeconds(0.00000001));  // rounds to a tick
    EXPECT_LT(start, end);
    // Equal ticks compare equal even though, read as instants, a UTC and a local value may lie
    // hours apart.
    EXPECT_EQ(DateTime(5, DateTimeKind::Utc), DateTime(5, DateTimeKind::Local));

    DateTime t = start;
    t += std::chrono::hours(1);
    EXPECT_EQ(t.Hour(), 0);
    t -= std::chrono::minutes(61);
    // 23:59:59.5 plus an hour is 00:59:59.5 the next day; taking off 61 minutes returns to the
    // first day at 23:58:59.5.
    EXPECT_EQ(t, DateTime(2024, 3, 5, 23, 58, 59, 5'000'000));

    // Leaving the representable range clamps instead of wrapping.
    EXPECT_EQ(DateTime().AddSeconds(-1), DateTime());
    EXPECT_EQ(DateTime::MaxValue().AddDays(1), DateTime::MaxValue());
    // Adding this many ticks to the largest value would overflow 64 bits, so the limit has to be
    // applied before the sum is formed.
    EXPECT_EQ(DateTime::MaxValue() + TimeSpan(INT64_MAX), DateTime::MaxValue());
    EXPECT_EQ(DateTime() - TimeSpan(INT64_MAX), DateTime());
    // Far too large for a 64-bit tick count, so the clamp must act while the amount is still a
    // floating-point number.
    EXPECT_EQ(DateTime().AddSeconds(1e300), DateTime::MaxValue());
}

TEST(DateTime, WritesIsoText) {
    InZone zone(kIndia);
    struct Case {
        DateTime value;
        const char* text;
    };
    // The fraction has up to seven digits without trailing zeros: 1'200'000 ticks give .12, a
    // single tick gives .0000001, and zero gives no point at all. The kind picks the ending:
    // nothing, Z, or the zone's offset.
    const Case cases[] = {
        {DateTime(), "0001-01-01T00:00:00"},
        {DateTime(2024, 3, 5, 14, 7, 9), "2024-03-05T14:07:09"},
        {DateTime(2024, 3, 5, 14, 7, 9, 1'234'567, DateTimeKind::Utc),
         "2024-03-05T14:07:09.1234567Z"},
        {DateTime(2024, 3, 5, 14, 7, 9, 1'200'000, DateTimeKind::Utc), "2024-03-05T14:07:09.12Z"},
        {DateTime(2024, 3, 5, 14, 7, 9, 1), "2024-03-05T14:07:09.0000001"},
        {DateTime(2021, 3, 4, 5, 6, 7, 1'234'567, DateTimeKind::Local),
         "2021-03-04T05:06:07.1234567+05:30"},
        {DateTime(2026, 3, 5, 18, 4, 9, 5'000'000, DateTimeKind::Local),
         "2026-03-05T18:04:09.5+05:30"},
        {DateTime::MaxValue().WithKind(DateTimeKind::Utc), "9999-12-31T23:59:59.9999999Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.ToIsoString(), c.text);
}

TEST(DateTime, LocalOffsetFollowsTheZoneAndDaylightSaving) {
    {
        InZone zone(kNewYork);
        // The same wall time in January and July gets different offsets, so the offset has to come
        // from the date and not from the zone alone.
        EXPECT_EQ(DateTime(2024, 1, 15, 12, 0, 0, 0, DateTimeKind::Local).ToIsoString(),
                  "2024-01-15T12:00:00-05:00");
        EXPECT_EQ(DateTime(2024, 7, 15, 12, 0, 0, 0, DateTimeKind::Local).ToIsoString(),
                  "2024-07-15T12:00:00-04:00");
        // Conversions pick the offset in force at that instant.
        EXPECT_EQ(DateTime(2024, 7, 15, 12, 0, 0, 0, DateTimeKind::Local).ToUniversalTime(),
                  DateTime(2024, 7, 15, 16, 0, 0));
        EXPECT_EQ(DateTime(2024, 1, 15, 12, 0, 0, 0, DateTimeKind::Utc).ToLocalTime(),
                  DateTime(2024, 1, 15, 7, 0, 0));
        // Just before and after the spring change (2024-03-10 07:00 UTC).
        EXPECT_EQ(DateTime(2024, 3, 10, 6, 59, 59, 0, DateTimeKind::Utc).ToLocalTime(),
                  DateTime(2024, 3, 10, 1, 59, 59));
        // One second after 01:59:59 local time reads 03:00:00, because the hour from two to three
        // is skipped that day.
        EXPECT_EQ(DateTime(2024, 3, 10, 7, 0, 0, 0, DateTimeKind::Utc).ToLocalTime(),
                  DateTime(2024, 3, 10, 3, 0, 0));
        // Local and back is the identity away from the changes.
        for (int month = 1; month <= 12; ++month) {
            // The 20th keeps clear of the March and November changes, where a local time may be
            // skipped or occur twice and the round trip need not hold. The 42 ticks show that the
            // fraction survives.
            DateTime local(2025, month, 20, 9, 30, 0, 42, DateTimeKind::Local);
            EXPECT_EQ(local.ToUniversalTime().ToLocalTime(), local) << month;
        }
    }
    {
        InZone zone(kNewfoundland);
        // A negative offset with minutes: the sign covers both parts, so three and a half hours
        // behind is written -03:30.
        EXPECT_EQ(DateTime(2024, 1, 15, 12, 0, 0, 0, DateTimeKind::Local).ToIsoString(),
                  "2024-01-15T12:00:00-03:30");
    }
}

// Local-time conversion remembers offsets by day: around every change of offset, in zones
// whose changes fall at whole hours, at half hours, and at UTC midnight itself, each
// instant converts as the C library converts it, whatever order the instants come in.
TEST(DateTime, LocalTimeMatchesTheLibraryAroundEveryChange) {
    struct Zone {
        const char* tz;
        DateTime spring, autumn;  // UTC instants of the year's two changes
    };
    // The third zone moves by just half an hour: it changes at 02:00 local, which is 15:30 UTC
    // from +10:30 and 15:00 UTC from +11. The fourth changes exactly at UTC midnight in both
    // directions, where one day's remembered offset meets the next.
    const Zone zones[] = {
        {kNewYork, DateTime(2024, 3, 10, 7, 0, 0), DateTime(2024, 11, 3, 6, 0, 0)},
        {kNewfoundland, DateTime(2024, 3, 10, 5, 30, 0), DateTime(2024, 11, 3, 4, 30, 0)},
        {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", DateTime(2024, 10, 5, 15, 30, 0), DateTime(2024, 4, 6, 15, 0, 0)},
        {"XST0XDT-1,M3.5.0/0,M10.5.0/1", DateTime(2024, 3, 31), DateTime(2024, 10, 27)},
    };
    for (const Zone& zone : zones) {
        InZone in(zone.tz);
        std::vector<DateTime> instants;
        for (DateTime change : {zone.spring, zone.autumn}) {
            // Covers two days on either side. Steps of 61 seconds shift the second within the
            // minute, but from this start they step over the change itself, so the next loop adds
            // the five seconds around it.
            for (std::int64_t s = -2 * 86'400; s <= 2 * 86'400; s += 61) instants.push_back(change.AddSeconds(static_cast<double>(s)));
            for (int s = -2; s <= 2; ++s) instants.push_back(change.AddSeconds(s));
        }
        // Serves as the independent reference. The instants are whole seconds after 1970, so the
        // division loses nothing, and tm_gmtoff is in seconds east of UTC.
        auto library_offset = [](DateTime utc) {
            const time_t seconds = static_cast<time_t>((utc.Ticks() - DateTime::UnixEpochTicks) / DateTime::TicksPerSecond);
            struct tm parts {};
            localtime_r(&seconds, &parts);
            return static_cast<std::int64_t>(parts.tm_gmtoff);
        };
        // In order, then scattered so that days evict one another.
        for (std::size_t n = 0, i = 0; n < 2 * instants.size(); ++n, i = n < instants.size() ? n : (i + 7919) % instants.size()) {
            // The first pass takes the instants in order. The second jumps 7919 places, wrapping
            // round; that shares no factor with the 11342 instants, so each one comes up again,
            // now mixed between spring and autumn.
            const DateTime utc = instants[i].WithKind(DateTimeKind::Utc);
            const DateTime local = utc.ToLocalTime();
            // Subtraction works on ticks regardless of kind, so local minus UTC is exactly the
            // offset that was applied.
            ASSERT_EQ(local.Ticks() - utc.Ticks(), library_offset(utc) * DateTime::TicksPerSecond)
                << zone.tz << " " << utc.ToIsoString();
            // The stored instants have no kind and print without an ending, so an explicit zero
            // offset can be appended. That sends the same instant through the parser's own
            // conversion to local time.
            ASSERT_EQ(DateTime::Parse(instants[i].ToIsoString() + "+00:00")->Ticks(), local.Ticks()) << zone.tz;
        }
    }
    // A change of zone is seen at once, even for a day just converted in the old one.
    const DateTime noon(2024, 7, 1, 12, 0, 0, 0, DateTimeKind::Utc);
    {
        InZone in(kNewYork);
        // New York is four hours behind in July. The same noon is converted again below in another
        // zone, where a remembered offset would give 08:00 instead of 17:30.
        EXPECT_EQ(noon.ToLocalTime(), DateTime(2024, 7, 1, 8, 0, 0));
    }
    InZone in(kIndia);
    EXPECT_EQ(noon.ToLocalTime(), DateTime(2024, 7, 1, 17, 30, 0));
}

TEST(DateTime, ConversionsFollowTheKind) {
    InZone zone(kIndia);
    // Has no kind, so each conversion has to assume one, and the two assume opposite things: 12:00
    // moves forward to 17:30 or back to 06:30.
    DateTime wall(2024, 3, 5, 12, 0, 0);
    EXPECT_EQ(wall.ToLocalTime(), DateTime(2024, 3, 5, 17, 30, 0));     // taken as UTC
    EXPECT_EQ(wall.ToUniversalTime(), DateTime(2024, 3, 5, 6, 30, 0));  // taken as local
    EXPECT_EQ(wall.ToLocalTime().Kind(), DateTimeKind::Local);
    EXPECT_EQ(wall.ToUniversalTime().Kind(), DateTimeKind::Utc);

    DateTime local = wall.WithKind(DateTimeKind::Local);
    // A value already of the target kind is returned unchanged; shifting it again would count the
    // offset twice.
    EXPECT_EQ(local.ToLocalTime(), local);
    DateTime utc = wall.WithKind(DateTimeKind::Utc);
    EXPECT_EQ(utc.ToUniversalTime(), utc);
    EXPECT_EQ(local.UtcOffset(), std::chrono::minutes(330));
    EXPECT_EQ(utc.UtcOffset(), std::chrono::seconds(0));
}

TEST(DateTime, ChronoAndClock) {
    using namespace std::chrono;
    const auto point = sys_days{year{2024} / 3 / 5} + hours(14) + minutes(7) + nanoseconds(950);
    DateTime t = DateTime::FromTimePoint(point);
    EXPECT_EQ(t.Kind(), DateTimeKind::Utc);
    // 950 nanoseconds hold nine whole ticks, and the remaining 50 are lost, so converting back
    // gives 900.
    EXPECT_EQ(t, DateTime(2024, 3, 5, 14, 7, 0, 9));  // nanoseconds floor to ticks
    EXPECT_EQ(t.ToTimePoint(),
              sys_days{year{2024} / 3 / 5} + hours(14) + minutes(7) + nanoseconds(900));
    EXPECT_EQ(DateTime(1970, 1, 1, 0, 0, 1, 0, DateTimeKind::Utc).ToUnixSeconds(), 1);
    // Rounds down, not towards zero: one nanosecond before 1970 belongs to the tick before the
    // epoch.
    EXPECT_EQ(DateTime::FromTimePoint(system_clock::time_point{} - nanoseconds(1)).Ticks(),
              DateTime::UnixEpochTicks - 1);

    InZone zone(kIndia);
    DateTime now = DateTime::Now();
    DateTime utc_now = DateTime::UtcNow();
    EXPECT_EQ(now.Kind(), DateTimeKind::Local);
    EXPECT_EQ(utc_now.Kind(), DateTimeKind::Utc);
    // The two clocks are read one after the other, hence a tolerance instead of equality.
    EXPECT_LT(std::abs(engine::data::TotalSeconds(now.ToUniversalTime() - utc_now)), 5.0);
    // The kinds are ignored in the subtraction, so the difference shows the zone's offset of five
    // and a half hours.
    EXPECT_NEAR(engine::data::TotalSeconds(now - utc_now), 5.5 * 3600, 5.0);
    // A local value still maps back to the same instant of the system clock.
    EXPECT_EQ(DateTime(2024, 3, 5, 19, 37, 0, 9, DateTimeKind::Local).ToTimePoint(),
              t.ToTimePoint());
}

TEST(DateTime, ParsesTheFormsInUse) {
    InZone zone(kIndia);
    struct Case {
        const char* text;
        DateTime expected;
        // Checked apart from the value, because two times with equal ticks compare equal whatever
        // their kinds.
        DateTimeKind kind;
    };
    // Digits after the seventh are cut, not rounded: .123456789 gives 1'234'567 ticks. Offsets go
    // through UTC: 14:07:09-0800 is 22:07:09 UTC and so 03:37:09 the next day in this zone. Text
    // without an ending is not shifted and keeps no kind.
    const Case cases[] = {
        {"0001-01-01T00:00:00", DateTime(), DateTimeKind::Unspecified},
        {"2024-03-05T14:07:09", DateTime(2024, 3, 5, 14, 7, 9), DateTimeKind::Unspecified},
        {"2024-03-05 14:07:09", DateTime(2024, 3, 5, 14, 7, 9), DateTimeKind::Unspecified},
        {"2024-03-05t14:07:09", DateTime(2024, 3, 5, 14, 7, 9), DateTimeKind::Unspecified},
        {"2024-03-05T14:07:09.5", DateTime(2024, 3, 5, 14, 7, 9, 5'000'000),
         DateTimeKind::Unspecified},
        {"2024-03-05T14:07:09.1234567Z", DateTime(2024, 3, 5, 14, 7, 9, 1'234'567),
         DateTimeKind::Utc},
        {"2024-03-05T14:07:09.123456789Z", DateTime(2024, 3, 5, 14, 7, 9, 1'234'567),
         DateTimeKind::Utc},
        {"2024-03-05T14:07:09z", DateTime(2024, 3, 5, 14, 7, 9), DateTimeKind::Utc},
        // An offset is converted to the local zone (+05:30 here).
        {"2021-03-04T10:11:12.1234567+05:30", DateTime(2021, 3, 4, 10, 11, 12, 1'234'567),
         DateTimeKind::Local},
        {"2024-03-05T14:07:09+01:00", DateTime(2024, 3, 5, 18, 37, 9), DateTimeKind::Local},
        {"2024-03-05T14:07:09-0800", DateTime(2024, 3, 6, 3, 37, 9), DateTimeKind::Local},
        {"2024-03-05T14:07:09+00", DateTime(2024, 3, 5, 19, 37, 9), DateTimeKind::Local},
        {"2024-02-29 00:00:00.000+05:30", DateTime(2024, 2, 29), DateTimeKind::Local},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = DateTime::Parse(c.text);
        ASSERT_TRUE(parsed) << parsed.error();
        EXPECT_EQ(parsed->Ticks(), c.expected.Ticks());
        EXPECT_EQ(parsed->Kind(), c.kind);
    }
}

TEST(DateTime, RejectsOtherText) {
    // Unlike the constructor, parsing does not roll fields over: 29 February 2023 and 24:00:00 are
    // refused. So are partial forms and surrounding blanks. The year 1 and year 9999 entries have
    // valid fields, but their offsets move the UTC instant out of range, and that fails instead of
    // clamping.
    for (const char* text : {"",
                             "2024",
                             "2024-03-05",
                             "2024-3-5T14:07:09",
                             "2024-03-05T14:07",
                             "2024-03-05X14:07:09",
                             "2023-02-29T00:00:00",
                             "2024-13-01T00:00:00",
                             "2024-00-10T00:00:00",
                             "2024-03-05T24:00:00",
                             "2024-03-05T23:60:00",
                             "2024-03-05T23:59:60",
                             "0000-01-01T00:00:00",
                             "2024-03-05T14:07:09.",
                             "2024-03-05T14:07:09+5:30",
                             "2024-03-05T14:07:09+15:00",
                             "2024-03-05T14:07:09+05:61",
                             "2024-03-05T14:07:09Z ",
                             "2024-03-05T14:07:09 ",
                             "2024-03-05T14:07:09+05:30x",
                             " 2024-03-05T14:07:09",
                             "0001-01-01T00:00:00+05:00",
                             "9999-12-31T23:59:59-05:00",
                             "hello"}) {
        EXPECT_FALSE(DateTime::Parse(text)) << text;
    }
}

TEST(DateTime, IsoTextRoundTripsToTheTickAndKind) {
    // With UTC0 a local value is written with a zero offset and must still come back as local, not
    // as UTC.
    for (const char* tz : {kIndia, kNewYork, "UTC0"}) {
        InZone zone(tz);
        // Built inside the loop, so that Now is read while the current zone is in force.
        const DateTime values[] = {
            DateTime(),
            DateTime(2024, 3, 5, 14, 7, 9, 1'234'567),
            DateTime(2024, 3, 5, 14, 7, 9, 1'234'560, DateTimeKind::Utc),
            DateTime(2024, 7, 5, 14, 7, 9, 7, DateTimeKind::Local),
            DateTime(2024, 12, 31, 23, 59, 59, 9'999'999, DateTimeKind::Local),
            DateTime::Now(),
            DateTime::UtcNow(),
        };
        for (const auto& v : values) {
            SCOPED_TRACE(tz + std::string(" ") + v.ToIsoString());
            auto back = DateTime::Parse(v.ToIsoString());
            ASSERT_TRUE(back);
            EXPECT_EQ(back->Ticks(), v.Ticks());
            EXPECT_EQ(back->Kind(), v.Kind());
            // Comparing the text as well covers the offset, which neither the ticks nor the kind
            // would show.
            EXPECT_EQ(back->ToIsoString(), v.ToIsoString());
        }
    }
}

// The defaults are chosen to tell outcomes apart: a field that kept its default looks different
// from one that was read or cleared.
struct Stamped {
    DateTime created;
    DateTime createdLocal = DateTime(2000, 1, 1);
    std::optional<DateTime> updatedOnTime;
    std::optional<DateTime> deletedOnTime = DateTime(1999, 1, 1);
    // Names the members for the JSON adapter; the written text below has them in this order.
    WISP_FIELDS(created, createdLocal, updatedOnTime, deletedOnTime)
};

TEST(DateTime, JsonAdapter) {
    InZone zone(kIndia);
    auto s = engine::json::from_text<Stamped>(
        R"({"created": "2021-03-04T10:11:12.1234567+05:30", "createdLocal": 20210304,
            "updatedOnTime": "yesterday", "deletedOnTime": null})");
    EXPECT_EQ(s.created, DateTime(2021, 3, 4, 10, 11, 12, 1'234'567));
    EXPECT_EQ(s.created.Kind(), DateTimeKind::Local);
    EXPECT_EQ(s.createdLocal, DateTime(2000, 1, 1));  // wrong type keeps the default
    EXPECT_FALSE(s.updatedOnTime.has_value());        // unparseable keeps the default
    // An explicit null clears the optional despite its 1999 default, whereas text that cannot be
    // parsed leaves the default alone.
    EXPECT_FALSE(s.deletedOnTime.has_value());

    Stamped fresh;
    // Cleared so that writing an empty optional is covered: the key stays in the output with a
    // null.
    fresh.deletedOnTime.reset();
    // Four ticks must come out as .0000004, with the leading zeros intact.
    fresh.updatedOnTime = DateTime(2024, 3, 5, 1, 2, 3, 4, DateTimeKind::Utc);
    EXPECT_EQ(engine::json::to_text(fresh),
              R"({"created":"0001-01-01T00:00:00","createdLocal":"2000-01-01T00:00:00",)"
              R"("updatedOnTime":"2024-03-05T01:02:03.0000004Z","deletedOnTime":null})");
}

}  // namespace
