#pragma once
// WeeklyProgress: the user's last twelve weeks, from the user record: minutes meditated before
// each saved painting, paintings made and journal entries written, per week (Monday to Sunday,
// local time), oldest week first and the current week last. Pure computation; any thread.

#include <array>

#include "engine/data/DateTime.hpp"

struct User;

struct WeeklyProgress {
    static constexpr int kWeeks = 12;
    std::array<int, kWeeks> minutes{}, paintings{}, journals{};

    static WeeklyProgress Compute(const User& user, const engine::data::DateTime& now);
};
