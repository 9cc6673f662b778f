// The badge arithmetic: totals against tiers, flames and steps.

#include <gtest/gtest.h>

#include "map/ModuleAvailabilityData.hpp"

namespace {

// Three tiers of 3, 6 and 9 flames, each flame costing stepValue points. Tiers are paid one after
// another, so with step 5 they are filled at totals of 15, 45 and 90.
ModuleDetails Ladder(int stepValue, int total) {
    ModuleDetails m;
    m.stepValue = stepValue;
    m.total = total;
    m.badges = {{1, "novice", "Novice", 3}, {2, "apprentice", "Apprentice", 6}, {3, "master", "MASTER", 9}};
    return m;
}

TEST(Badges, TotalsAgainstTiersFlamesAndSteps) {
    struct Case {
        int stepValue, total;
        int tier, stars, totalStars, steps;
        bool found;
        int completed;
        std::string key;
        int keyId;
    };
    // Each row follows from what is left once the filled tiers are paid: 89 less 15 and 30 leaves
    // 44 in the third tier, which makes 8 flames of 5 and 4 steps over. From 90 on no tier holds
    // the total, so the stars stay full at 9 and completed counts the points beyond the end, 60
    // for a total of 150.
    const Case cases[] = {
        // step 5, tiers of 3, 6 and 9 flames cost 15, 30 and 45
        {5, 0, 1, 0, 3, 0, true, 0, "novice", 1},
        {5, 14, 1, 2, 3, 4, true, 14, "novice", 1},
        {5, 15, 2, 0, 6, 0, true, 0, "novice", 1},  // tier just filled: the key names it
        {5, 16, 2, 0, 6, 1, true, 1, "apprentice", 2},
        {5, 45, 3, 0, 9, 0, true, 0, "apprentice", 2},
        {5, 89, 3, 8, 9, 4, true, 44, "master", 3},
        {5, 90, 3, 9, 9, 0, false, 0, "master", 3},     // past the last tier
        {5, 150, 3, 9, 9, 0, false, 60, "master", 3},
        {1, 2, 1, 2, 3, 0, true, 2, "novice", 1},
    };
    for (const Case& c : cases) {
        ModuleDetails m = Ladder(c.stepValue, c.total);
        m.SetBadge();
        SCOPED_TRACE(testing::Message() << "step " << c.stepValue << " total " << c.total);
        // ASSERT rather than EXPECT, because the next line dereferences currentBadge; a failure
        // ends the whole test, later rows included.
        ASSERT_TRUE(m.currentBadge);
        EXPECT_EQ(m.currentBadge->id, c.tier);
        EXPECT_EQ(m.completedStars, c.stars);
        EXPECT_EQ(m.totalStars, c.totalStars);
        EXPECT_EQ(m.completedSteps, c.steps);
        EXPECT_EQ(m.isBadgeFound, c.found);
        EXPECT_EQ(m.completed, c.completed);
        EXPECT_EQ(m.GetBadgeKey(), c.key);
        EXPECT_EQ(m.GetBadgeId(), c.keyId);
    }
}

// The first two tiers cost 45 and the last one nothing, so 500 runs past them all. currentBadge is
// still the third tier, but the stars come from the second, the last that has flames.
TEST(Badges, PastTheEndTheLastTierWithFlamesGivesTheFlamesAndStepsStay) {
    ModuleDetails m = Ladder(5, 500);
    m.badges.back().flames = 0;  // a last tier without flames
    // A remainder by 5 is at most 4, so finding 7 afterwards shows that SetBadge left the steps
    // alone.
    m.completedSteps = 7;
    m.SetBadge();
    EXPECT_EQ(m.currentBadge->id, 3);
    EXPECT_EQ(m.completedStars, 6);
    EXPECT_EQ(m.totalStars, 6);
    EXPECT_EQ(m.completedSteps, 7);
    EXPECT_FALSE(m.isBadgeFound);
}

TEST(Badges, WithoutBadgesOnlyFoundAndCompletedChange) {
    ModuleDetails m;
    m.total = 12;
    m.completedStars = 4;
    m.completedSteps = 2;
    m.isBadgeFound = true;
    m.SetBadge();
    EXPECT_FALSE(m.isBadgeFound);
    EXPECT_EQ(m.completed, 12);
    EXPECT_EQ(m.completedStars, 4);
    EXPECT_EQ(m.completedSteps, 2);
    EXPECT_FALSE(m.currentBadge);
    EXPECT_EQ(m.GetBadgeKey(), "");
    EXPECT_EQ(m.GetBadgeId(), 1);
}

// With every cost at 0, a total of 0 is not below the first cost and passes all three tiers, while
// -1 is below it and stops in the first.
TEST(Badges, AStepValueOfZeroEndsPastTheLastTierAndNeverDividesByZero) {
    for (int total : {0, 3, 100, -1}) {
        ModuleDetails m = Ladder(0, total);
        m.SetBadge();
        EXPECT_EQ(m.currentBadge->id, total < 0 ? 1 : 3) << total;
        EXPECT_EQ(m.isBadgeFound, total < 0) << total;
        // Every tier costs nothing, so GetBadgeKey stays in the first tier for totals up to 0.
        EXPECT_EQ(m.GetBadgeId(), total <= 0 ? 1 : 3) << total;
    }
}

}  // namespace

TEST(Badges, SetValuesReadsTheFourKeysFromAParsedNode) {
    Badge badge;
    badge.SetValues(*engine::json::parse(R"({"id":3,"key":"med_master","name":"MASTER","flames":5,"extra":1})"));
    EXPECT_EQ(badge, (Badge{3, "med_master", "MASTER", 5}));
    // id and key are missing here and keep their values from the first call, as flames does; only
    // the name is replaced.
    badge.SetValues(*engine::json::parse(R"({"flames":"many","name":"Master"})"));  // wrong type kept
    EXPECT_EQ(badge, (Badge{3, "med_master", "Master", 5}));
}
