// The module record's operations that the modules call.

#include "core/GameFixture.hpp"
#include "map/ModuleAvailabilityData.hpp"

using testing_support::GameFixture;

namespace {

// Oracle starts open and the other four locked. With a step of 1 and badges that end in 2, two
// increments fill a module's first badge.
ModuleAvailability FiveModules() {
    ModuleAvailability a;
    for (const char* name : {"Oracle", "Meditation", "Journal", "Painting", "Dojo"}) {
        ModuleDetails m;
        m.name = name;
        m.status = std::string(name) == "Oracle" ? "Unlocked" : "Locked";
        m.stepValue = 1;
        m.badges = {{1, std::string(name) + "-1", "Novice", 2}, {2, std::string(name) + "-2", "MASTER", 2}};
        a.modules.push_back(m);
    }
    return a;
}

class ModuleAvailabilityTest : public GameFixture {};

// Lookup compares exact case, so "oracle" finds no record although "Oracle" is open. A name
// without a record reads as locked from IsLocked and gives a null pointer from GetModule.
TEST_F(ModuleAvailabilityTest, NamesAreExactAndUnknownModulesCountAsLocked) {
    ModuleAvailability a = FiveModules();
    EXPECT_FALSE(a.IsLocked("Oracle"));
    EXPECT_TRUE(a.IsLocked("oracle"));
    EXPECT_TRUE(a.IsLocked("Shrine"));
    EXPECT_TRUE(a.IsLocked("Journal"));
    EXPECT_EQ(a.GetModule("Dojo")->name, "Dojo");
    EXPECT_EQ(a.GetModule("dojo"), nullptr);
}

TEST_F(ModuleAvailabilityTest, ALocalUnlockOpensAtOnceAndEveryUnlockWaitsInOrder) {
    User& u = UserData::User();
    u.modulesData = ModuleAvailabilityData{};
    // The record must sit inside the user here, because UnlockModule also writes the user's
    // recentlyUnlockedModuleName and pendingUnlockedModules.
    u.modulesData->data = FiveModules();
    ModuleAvailability& a = *u.modulesData->data;
    a.UnlockModule("Meditation");
    EXPECT_FALSE(a.IsLocked("Meditation"));
    EXPECT_EQ(u.recentlyUnlockedModuleName, "Meditation");
    a.UnlockModule("Meditation");  // already open: nothing more waits
    a.UnlockModule("Oracle");
    EXPECT_EQ(u.recentlyUnlockedModuleName, "Meditation");
    EXPECT_TRUE(u.pendingUnlockedModules.empty());
    // A second unlock before the map has told the service of the first queues behind it.
    a.UnlockModule("Journal");
    a.UnlockModule("Painting");
    EXPECT_EQ(u.recentlyUnlockedModuleName, "Meditation");
    EXPECT_EQ(u.pendingUnlockedModules, (std::vector<std::string>{"Journal", "Painting"}));
    UserData::ForgetCache();  // the unlocks were saved with the record
    // Fetched through UserData::User() again, since u and a were taken from the cache that has
    // just been dropped.
    EXPECT_EQ(UserData::User().recentlyUnlockedModuleName, "Meditation");
    EXPECT_EQ(UserData::User().pendingUnlockedModules, (std::vector<std::string>{"Journal", "Painting"}));
    EXPECT_FALSE(UserData::User().modulesData->data->IsLocked("Journal"));
}

TEST_F(ModuleAvailabilityTest, TotalsMoveTheBadgeAndAMissingModuleIsHarmless) {
    ModuleAvailability a = FiveModules();
    // The total goes 0, 1, 2. The second step fills the first badge, and the key returned is still
    // that badge's while currentBadge has already moved to id 2. Taking one off leaves total 1 and
    // one star.
    EXPECT_EQ(a.IncrementTotalAndGetKey("Meditation"), "Meditation-1");
    EXPECT_EQ(a.IncrementTotalAndGetKey("Meditation"), "Meditation-1");  // tier just filled
    EXPECT_EQ(a.GetModule("Meditation")->currentBadge->id, 2);
    a.DecrementTotal("Meditation");
    EXPECT_EQ(a.GetModule("Meditation")->total, 1);
    EXPECT_EQ(a.GetModule("Meditation")->completedStars, 1);
    EXPECT_EQ(a.IncrementTotalAndGetKey("Nowhere"), "");
    a.DecrementTotal("Nowhere");
}

TEST_F(ModuleAvailabilityTest, BrushesOpenOneAtATimeInOrder) {
    ModuleDetails oracle;
    oracle.child = {{"Soft Feather", "soft feather", "Unlocked"},
                    {"Morning Mist", "morning mist", "Locked"},
                    {"River Stone", "river stone", "Locked"}};
    // The call both picks and opens: it takes the first locked entry, marks it Unlocked and
    // returns its second string. Two locked entries therefore give two names, and the third call
    // an empty string.
    EXPECT_EQ(oracle.GetBrushToUnlock(), "morning mist");
    EXPECT_EQ(oracle.child[1].status, "Unlocked");
    EXPECT_EQ(oracle.child[2].status, "Locked");
    EXPECT_EQ(oracle.GetBrushToUnlock(), "river stone");
    EXPECT_EQ(oracle.GetBrushToUnlock(), "");
}

}  // namespace
