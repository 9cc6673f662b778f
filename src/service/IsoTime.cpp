/*
 * Converts ISO 8601 date-times to ticks of 100 ns counted from 0001-01-01 UTC, and reads the
 * current time as text or as Unix seconds. parseTicks() checks the text strictly from left to
 * right, then combines a day count, the time of day, the zone offset and the fraction. Nothing
 * here keeps state between calls.
 */
#include "service/IsoTime.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace wisp::service {

namespace {

// Days from 0001-01-01 to the given civil date (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years start in March here, so January and February count to the year before and a leap day
    // falls at the year's end.
    y -= m <= 2;
    // Rounds down for negative years too: -1 gives era -1, not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: 1 April gives (153 * 1 + 2) / 5 + 0 = 31.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 0001-01-01 is day 306 counted from 0000-03-01, so it yields 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 306;  // relative to 0000-03-01
}

// On false, `out` may hold a partial number.
bool digits(std::string_view s, size_t pos, size_t n, int& out) {
    if (pos + n > s.size()) return false;
    out = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

bool leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

}  // namespace

std::optional<std::int64_t> IsoTime::parseTicks(std::string_view s) {
    int year, month, day, hour, minute, second;
    // The length test comes first, so the fixed positions below can be indexed.
    if (s.size() < 19 || !digits(s, 0, 4, year) || s[4] != '-' || !digits(s, 5, 2, month) ||
        s[7] != '-' || !digits(s, 8, 2, day) || (s[10] != 'T' && s[10] != ' ') ||
        !digits(s, 11, 2, hour) || s[13] != ':' || !digits(s, 14, 2, minute) || s[16] != ':' ||
        !digits(s, 17, 2, second))
        return std::nullopt;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes kDays; a leap second (60) is refused.
    if (year < 1 || month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    int monthDays = kDays[month - 1] + (month == 2 && leap(year) ? 1 : 0);
    if (day > monthDays) return std::nullopt;

    size_t pos = 19;
    std::int64_t fraction = 0;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        int n = 0;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            // Digits past the seventh are dropped, not rounded. Shorter fractions are padded
            // below: ".5" becomes 5,000,000 ticks.
            if (n < 7) fraction = fraction * 10 + (s[pos] - '0');
            ++n;
            ++pos;
        }
        if (n == 0) return std::nullopt;
        for (int i = n; i < 7; ++i) fraction *= 10;
    }
    // A text without a zone is taken as UTC.
    std::int64_t offsetMinutes = 0;
    if (pos < s.size()) {
        if (s[pos] == 'Z') {
            ++pos;
        } else if (s[pos] == '+' || s[pos] == '-') {
            int oh, om;
            if (!digits(s, pos + 1, 2, oh) || pos + 3 >= s.size() || s[pos + 3] != ':' ||
                !digits(s, pos + 4, 2, om) || oh > 23 || om > 59)
                return std::nullopt;
            // "+01:30" gives 90 minutes, which are subtracted below to reach UTC.
            offsetMinutes = (oh * 60 + om) * (s[pos] == '-' ? -1 : 1);
            pos += 6;
        } else {
            return std::nullopt;
        }
    }
    if (pos != s.size()) return std::nullopt;

    const std::int64_t days = daysFromCivil(year, month, day) - daysFromCivil(1, 1, 1);
    const std::int64_t seconds =
        days * 86400 + hour * 3600 + minute * 60 + second - offsetMinutes * 60;
    // "0001-01-01T00:00:01.5Z" gives 15,000,000. A positive offset on the first day can make the
    // result negative.
    return seconds * 10'000'000 + fraction;
}

std::string IsoTime::nowUtc() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// Counts from 1970, unlike the ticks of parseTicks().
std::int64_t IsoTime::nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace wisp::service
