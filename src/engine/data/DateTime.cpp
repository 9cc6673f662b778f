#include "engine/data/DateTime.hpp"

#include <time.h>

#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>

namespace engine::data {

namespace {

// Days between 0001-01-01 and the given proleptic Gregorian date (month may be any value).
std::int64_t days_from_civil(std::int64_t y, std::int64_t m, std::int64_t d) {
    // Fold an out-of-range month into the year first.
    y += (m - 1 >= 0 ? (m - 1) / 12 : -((12 - m) / 12));
    m = ((m - 1) % 12 + 12) % 12 + 1;
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719162 days lie between 0001-01-01 and 1970-01-01.
    return era * 146097 + doe - 719468 + 719162;
}

// The same for a valid date (year 1 to 9999, month 1 to 12, a day the month has).
std::int64_t days_from_valid_date(int y, int m, int d) {
    static constexpr int before_month[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int prior = y - 1;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return prior * 365LL + prior / 4 - prior / 100 + prior / 400 + before_month[m - 1] + (leap && m > 2) + d - 1;
}

struct Civil {
    int year, month, day;
};

Civil civil_from_days(std::int64_t days_since_0001) {
    const std::int64_t z = days_since_0001 - 719162 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const std::int64_t y = yoe + era * 400 + (m <= 2);
    return {static_cast<int>(y), m, d};
}

bool is_leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int days_in_month(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && is_leap(y) ? 29 : days[m - 1];
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

void ensure_time_zone() {
    static std::once_flag once;
    std::call_once(once, [] { tzset(); });
}

// Counts RefreshTimeZone calls: offsets remembered under an older count are stale.
std::atomic<unsigned> zone_generation{0};

// Offset of local time from UTC, in seconds, at the given second since 1970 (UTC); false
// when the C library cannot convert it.
bool offset_from_library(std::int64_t unix_seconds, std::int64_t& offset) {
    const time_t seconds = static_cast<time_t>(unix_seconds);
    struct tm parts {};
    if (!localtime_r(&seconds, &parts)) return false;
    offset = parts.tm_gmtoff;
    return true;
}

// Offset of local time from UTC, in seconds, at the given UTC instant.
//
// Records hold many date-times, mostly a few days apart, and the C library's conversion
// takes a lock and searches the zone's rules each time; so each thread remembers, for a few
// recent UTC days, the offset that holds all day. A day whose first and last second have the
// same offset is taken to keep it throughout (no zone changes its offset and back within one
// day); a day with a change is looked up second by second.
std::int64_t local_offset_at_utc(std::int64_t utc_ticks) {
    // The day counted from 0001-01-01 (the instant lies after it but for a few conversions).
    const std::int64_t day = utc_ticks >= 0 ? utc_ticks / DateTime::TicksPerDay : floor_div(utc_ticks, DateTime::TicksPerDay);
    struct Day {
        std::int64_t day = std::numeric_limits<std::int64_t>::min();
        std::int64_t offset = 0;
        unsigned generation = 0;
        bool whole_day = false;  // false: the offset changes during the day
    };
    thread_local std::array<Day, 16> days;
    const unsigned generation = zone_generation.load(std::memory_order_relaxed);
    Day& slot = days[static_cast<std::size_t>(day) & 15];
    if (slot.day != day || slot.generation != generation) {
        ensure_time_zone();
        const std::int64_t start = day * 86'400 - DateTime::UnixEpochTicks / DateTime::TicksPerSecond;
        std::int64_t first = 0, last = 0;
        const bool whole = offset_from_library(start, first) && offset_from_library(start + 86'399, last) &&
                           first == last;
        slot = Day{day, first, generation, whole};
    }
    if (slot.whole_day) return slot.offset;
    ensure_time_zone();
    std::int64_t offset = 0;
    const std::int64_t unix_seconds = floor_div(utc_ticks - DateTime::UnixEpochTicks, DateTime::TicksPerSecond);
    return offset_from_library(unix_seconds, offset) ? offset : 0;
}

std::int64_t clamp_ticks(std::int64_t ticks) {
    return ticks < 0 ? 0 : (ticks > DateTime::MaxTicks ? DateTime::MaxTicks : ticks);
}

// Local wall-clock ticks to UTC ticks. The offset is looked up at the instant the wall time
// would have if it were UTC, then once more at the corrected instant, which settles it on
// either side of a daylight-saving change.
std::int64_t local_to_utc(std::int64_t local_ticks) {
    std::int64_t offset = local_offset_at_utc(local_ticks);
    std::int64_t utc = local_ticks - offset * DateTime::TicksPerSecond;
    std::int64_t second = local_offset_at_utc(utc);
    if (second != offset) utc = local_ticks - second * DateTime::TicksPerSecond;
    return utc;
}

std::int64_t utc_to_local(std::int64_t utc_ticks) {
    return utc_ticks + local_offset_at_utc(utc_ticks) * DateTime::TicksPerSecond;
}

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second,
                   std::int64_t fraction_ticks, DateTimeKind kind)
    : DateTime(days_from_civil(year, month, day) * TicksPerDay +
                   (static_cast<std::int64_t>(hour) * 3600 +
                    static_cast<std::int64_t>(minute) * 60 + second) *
                       TicksPerSecond +
                   fraction_ticks,
               kind) {}

DateTime DateTime::Now() {
    return UtcNow().ToLocalTime();
}

DateTime DateTime::UtcNow() {
    return FromTimePoint(std::chrono::system_clock::now());
}

DateTime DateTime::FromTimePoint(std::chrono::system_clock::time_point point) {
    auto since_epoch = std::chrono::floor<TimeSpan>(point.time_since_epoch());
    return DateTime(UnixEpochTicks + since_epoch.count(), DateTimeKind::Utc);
}

std::chrono::system_clock::time_point DateTime::ToTimePoint() const {
    const TimeSpan since_epoch(ToUniversalTime().ticks_ - UnixEpochTicks);
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(since_epoch));
}

std::int64_t DateTime::ToUnixSeconds() const {
    return floor_div(ToUniversalTime().ticks_ - UnixEpochTicks, TicksPerSecond);
}

DateTime DateTime::ToLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    return DateTime(clamp_ticks(utc_to_local(ticks_)), DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    return DateTime(clamp_ticks(local_to_utc(ticks_)), DateTimeKind::Utc);
}

std::chrono::seconds DateTime::UtcOffset() const {
    if (kind_ != DateTimeKind::Local) return std::chrono::seconds(0);
    return std::chrono::seconds((ticks_ - local_to_utc(ticks_)) / TicksPerSecond);
}

int DateTime::Year() const {
    return civil_from_days(ticks_ / TicksPerDay).year;
}
int DateTime::Month() const {
    return civil_from_days(ticks_ / TicksPerDay).month;
}
int DateTime::Day() const {
    return civil_from_days(ticks_ / TicksPerDay).day;
}

DateTime DateTime::AddSeconds(double seconds) const {
    const double ticks = std::round(seconds * static_cast<double>(TicksPerSecond));
    if (!std::isfinite(ticks)) return DateTime(ticks > 0 ? MaxTicks : 0, kind_);
    if (ticks >= static_cast<double>(MaxTicks)) return DateTime(MaxTicks, kind_);
    if (ticks <= -static_cast<double>(MaxTicks)) return DateTime(0, kind_);
    return Plus(static_cast<std::int64_t>(ticks));
}

DateTime DateTime::Plus(std::int64_t ticks) const {
    // Both operands lie within +-MaxTicks, so the sum cannot overflow 64 bits.
    if (ticks > MaxTicks) ticks = MaxTicks;
    if (ticks < -MaxTicks) ticks = -MaxTicks;
    return DateTime(ticks_ + ticks, kind_);
}

std::string DateTime::ToIsoString() const {
    std::string out;
    AppendIsoString(out);
    return out;
}

namespace {
// `width` decimal digits of a non-negative value, zero-padded.
void append_digits(std::string& out, std::int64_t value, int width) {
    char digits[8];
    for (int i = width - 1; i >= 0; --i, value /= 10) digits[i] = static_cast<char>('0' + value % 10);
    out.append(digits, static_cast<std::size_t>(width));
}
}  // namespace

void DateTime::AppendIsoString(std::string& out) const {
    const Civil c = civil_from_days(ticks_ / TicksPerDay);
    append_digits(out, c.year, 4);
    out += '-';
    append_digits(out, c.month, 2);
    out += '-';
    append_digits(out, c.day, 2);
    out += 'T';
    append_digits(out, Hour(), 2);
    out += ':';
    append_digits(out, Minute(), 2);
    out += ':';
    append_digits(out, Second(), 2);
    if (std::int64_t fraction = FractionTicks(); fraction != 0) {
        int width = 7;  // the fraction's digits without the trailing zeros
        while (fraction % 10 == 0) {
            fraction /= 10;
            --width;
        }
        out += '.';
        append_digits(out, fraction, width);
    }
    if (kind_ == DateTimeKind::Utc) {
        out += 'Z';
    } else if (kind_ == DateTimeKind::Local) {
        // Offsets are written in whole minutes, as ISO 8601 and the service expect.
        const std::int64_t minutes = UtcOffset().count() / 60;
        const std::int64_t magnitude = minutes < 0 ? -minutes : minutes;
        out += minutes < 0 ? '-' : '+';
        append_digits(out, magnitude / 60, 2);
        out += ':';
        append_digits(out, magnitude % 60, 2);
    }
}

namespace {

bool is_digit(char c) {
    return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0' < 10;
}

class Scanner {
  public:
    explicit Scanner(std::string_view text) : text_(text) {}
    bool done() const { return pos_ == text_.size(); }
    char peek() const { return done() ? '\0' : text_[pos_]; }
    bool take(char c) {
        if (peek() != c) return false;
        ++pos_;
        return true;
    }
    void skip(std::size_t count) { pos_ += count; }
    // Exactly `count` decimal digits.
    bool digits(int count, int& out) {
        out = 0;
        for (int i = 0; i < count; ++i) {
            char c = peek();
            if (c < '0' || c > '9') return false;
            out = out * 10 + (c - '0');
            ++pos_;
        }
        return true;
    }
    // One or more digits as ticks of a second; digits past the seventh are dropped.
    bool fraction(std::int64_t& ticks) {
        static constexpr std::int64_t kScale[] = {10'000'000, 1'000'000, 100'000, 10'000, 1'000, 100, 10, 1};
        ticks = 0;
        const std::size_t start = pos_;
        for (; pos_ < text_.size() && pos_ - start < 7 && is_digit(text_[pos_]); ++pos_)
            ticks = ticks * 10 + (text_[pos_] - '0');
        const std::size_t kept = pos_ - start;
        ticks *= kScale[kept];
        while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
        return kept > 0;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// "yyyy-MM-ddTHH:mm:ss" (t or a space may stand for the T), which every date-time starts
// with: its fields read at their fixed places; false when the text does not start so.
constexpr std::size_t kFixedWidth = 19;
bool fixed_fields(std::string_view text, int& year, int& month, int& day, int& hour, int& minute, int& second) {
    if (text.size() < kFixedWidth) return false;
    if constexpr (std::endian::native != std::endian::little) return false;  // the scanner reads it
    const char* t = text.data();
    if (t[4] != '-' || t[7] != '-' || !(t[10] == 'T' || t[10] == 't' || t[10] == ' ') || t[13] != ':' ||
        t[16] != ':')
        return false;
    // The digits eight bytes at a time (bytes 0-7, 8-15 and 11-18), a '0' put in for each
    // separator: a byte is a digit when its high nibble, and that of the byte plus 6, are 3.
    auto digits_around = [t](std::size_t at, std::uint64_t separators) {
        std::uint64_t v;
        std::memcpy(&v, t + at, sizeof v);
        v = (v & ~separators) | (0x3030'3030'3030'3030 & separators);
        return ((v & 0xF0F0'F0F0'F0F0'F0F0) | (((v + 0x0606'0606'0606'0606) & 0xF0F0'F0F0'F0F0'F0F0) >> 4)) ==
               0x3333'3333'3333'3333;
    };
    constexpr auto lane = [](int k) { return std::uint64_t{0xFF} << (8 * k); };
    if (!digits_around(0, lane(4) | lane(7)) || !digits_around(8, lane(2) | lane(5)) ||
        !digits_around(11, lane(2) | lane(5)))
        return false;
    auto digit = [t](std::size_t i) { return static_cast<unsigned>(t[i] - '0'); };
    auto two = [&](std::size_t i) { return static_cast<int>(digit(i) * 10 + digit(i + 1)); };
    year = two(0) * 100 + two(2);
    month = two(5);
    day = two(8);
    hour = two(11);
    minute = two(14);
    second = two(17);
    return true;
}

}  // namespace

Result<DateTime> DateTime::Parse(std::string_view text) {
    auto bad = [&](const char* why) {
        return Error::failed(std::string("not an ISO 8601 date-time (") + why + "): \"" +
                             std::string(text.substr(0, 64)) + "\"");
    };
    Scanner s(text);
    int year, month, day, hour, minute, second;
    if (fixed_fields(text, year, month, day, hour, minute, second)) {
        s.skip(kFixedWidth);
    } else {
        // Read again field by field, to say what is wrong.
        if (!s.digits(4, year) || !s.take('-') || !s.digits(2, month) || !s.take('-') ||
            !s.digits(2, day))
            return bad("date");
        if (!(s.take('T') || s.take('t') || s.take(' '))) return bad("date and time separator");
        if (!s.digits(2, hour) || !s.take(':') || !s.digits(2, minute) || !s.take(':') ||
            !s.digits(2, second))
            return bad("time");
    }
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) ||
        hour > 23 || minute > 59 || second > 59)
        return bad("field out of range");
    std::int64_t fraction = 0;
    if ((s.take('.') || s.take(',')) && !s.fraction(fraction)) return bad("fraction");

    const DateTime wall(days_from_valid_date(year, month, day) * TicksPerDay +
                            (hour * 3600LL + minute * 60LL + second) * TicksPerSecond + fraction);
    if (s.done()) return wall;
    if (s.take('Z') || s.take('z')) {
        if (!s.done()) return bad("text after the zone");
        return wall.WithKind(DateTimeKind::Utc);
    }
    const char sign = s.peek();
    if (!(s.take('+') || s.take('-'))) return bad("zone");
    int offset_hours = 0, offset_minutes = 0;
    if (!s.digits(2, offset_hours)) return bad("zone hours");
    if (!s.done()) {
        s.take(':');
        if (!s.digits(2, offset_minutes)) return bad("zone minutes");
    }
    if (!s.done()) return bad("text after the zone");
    if (offset_hours > 14 || offset_minutes > 59) return bad("zone out of range");
    std::int64_t offset = (offset_hours * 3600LL + offset_minutes * 60LL) * TicksPerSecond;
    if (sign == '-') offset = -offset;
    const std::int64_t utc = wall.ticks_ - offset;
    if (utc < 0 || utc > MaxTicks) return bad("outside the representable range");
    return DateTime(utc, DateTimeKind::Utc).ToLocalTime();
}

void DateTime::RefreshTimeZone() {
    ensure_time_zone();
    tzset();
    zone_generation.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine::data
