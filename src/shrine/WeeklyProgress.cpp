#include "shrine/WeeklyProgress.hpp"

#include "core/state/User.hpp"

namespace {

using engine::data::DateTime;

// Days since the epoch of the Monday that starts the week of `t`.
std::int64_t WeekStart(const DateTime& t) {
    const std::int64_t day = t.Ticks() / DateTime::TicksPerDay;
    const int sinceMonday = (t.DayOfWeek() + 6) % 7;
    return day - sinceMonday;
}

// The week's slot (0 oldest .. 11 this week), or -1 outside the twelve weeks.
int Slot(const DateTime& t, std::int64_t thisWeek) {
    if (t.Ticks() <= 0) return -1;
    const std::int64_t back = (thisWeek - WeekStart(t)) / 7;
    if (back < 0 || back >= WeeklyProgress::kWeeks) return -1;
    return WeeklyProgress::kWeeks - 1 - static_cast<int>(back);
}

}  // namespace

WeeklyProgress WeeklyProgress::Compute(const User& user, const DateTime& now) {
    WeeklyProgress out;
    const std::int64_t thisWeek = WeekStart(now);
    for (const auto& p : user.painting.saved)
        if (int s = Slot(p.created_at, thisWeek); s >= 0) {
            ++out.paintings[s];
            out.minutes[s] += p.meditation_time / 60;
        }
    for (const auto& e : user.journal.entries)
        if (e.status != "deleted")
            if (int s = Slot(e.created, thisWeek); s >= 0) ++out.journals[s];
    return out;
}
