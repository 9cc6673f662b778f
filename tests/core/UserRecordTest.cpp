// The user record, its files and secrets, the preference flags and the user's directory.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "GameFixture.hpp"
#include "core/state/PlayerPrefManager.hpp"
#include "engine/data/Console.hpp"

using testing_support::GameFixture;

namespace {

// Runs the user record through its life on disk: first read, save, reload, damaged files, a save
// cut short and sign-out. The tests change the one record that UserData::User() hands out, save
// it, then call ForgetCache so that the next read has to come from the files in dir. FileText
// reads a file as raw bytes, which lets a test search it for text that must not be there. The last
// tests check the directory name made from an e-mail address and the flags in PlayerPrefManager.
std::string FileText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class UserRecordTest : public GameFixture {};

TEST_F(UserRecordTest, AFirstRunGivesTheDefaultsAndOneCachedInstance) {
    User& u = UserData::User();
    // Other tests rely on this identity: they change u and then call SaveUser, which takes no
    // record as argument.
    EXPECT_EQ(&u, &UserData::User());
    EXPECT_TRUE(u.name.empty());
    EXPECT_TRUE(u.email.empty());
    EXPECT_TRUE(u.token.empty());
    EXPECT_FALSE(u.isLoggedIn);
    ASSERT_EQ(u.quotes_List.size(), 6u);
    EXPECT_EQ(u.quotes_List[0], "Do what you love. Oracle will be back.");
    EXPECT_EQ(u.quotes_List[5], "Limit your \"ALWAYS\" and your \"NEVERS\".");
    EXPECT_FALSE(u.modulesData);
    EXPECT_FALSE(u.oracleSurveyData);
    EXPECT_FALSE(u.oracleAssessmentData);
    // Reading must not create the file; it appears only with a save.
    EXPECT_FALSE(std::filesystem::exists(dir / "User.dat"));
}

TEST_F(UserRecordTest, SavedStateComesBackButSecretsStayOutOfTheFile) {
    User& u = UserData::User();
    u.name = "Ann";
    u.email = "ann.lee@example.org";
    u.password = "first-secret";
    u.token = "token-1";
    u.isLoggedIn = true;
    ASSERT_TRUE(UserData::SaveUser());
    // Saving again with new secrets checks that replacing an existing file leaks nothing either,
    // and that the reload gives the later values.
    u.password = "second-secret";
    u.token = "token-2";
    u.recentlyUnlockedModuleName = "Journal";
    ASSERT_TRUE(UserData::SaveUser());
    u.name = "not saved";  // changes without a save are lost with the process

    const std::string bytes = FileText(dir / "User.dat");
    for (const char* secret : {"first-secret", "second-secret", "token-1", "token-2"})
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;

    // Without this the cached object would answer and the name would still be "not saved". The
    // reloaded record is read through back, not through u.
    UserData::ForgetCache();
    User& back = UserData::User();
    EXPECT_EQ(back.name, "Ann");
    EXPECT_TRUE(back.isLoggedIn);
    // The file was just shown to hold neither secret, so both have to be restored from somewhere
    // else during the load.
    EXPECT_EQ(back.password, "second-secret");
    EXPECT_EQ(back.token, "token-2");
    EXPECT_EQ(back.recentlyUnlockedModuleName, "Journal");
}

TEST_F(UserRecordTest, AnUnreadableFileIsKeptAsideAndAFreshRecordUsed) {
    for (const char* bad : {"", "garbage", "WISP-RECORD 1\ntruncated"}) {
        // Each round needs a clean start: a cached record would hide the bad file, and copies kept
        // from the last round would push the count above 2.
        UserData::ForgetCache();
        for (auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().filename().string().find("corrupt") != std::string::npos)
                std::filesystem::remove(e.path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the record is read.
        std::ofstream(dir / "User.dat") << bad;
        std::ofstream(dir / "MissedAPI.dat") << bad;
        engine::data::Console::Capture capture;
        EXPECT_FALSE(UserData::User().isLoggedIn);
        EXPECT_EQ(UserData::MissedAPIs().Count(), 0);
        int kept = 0;
        for (auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().filename().string().find(".corrupt") != std::string::npos) ++kept;
        // One copy for User.dat and one for MissedAPI.dat.
        EXPECT_EQ(kept, 2) << "content: " << bad;
        EXPECT_FALSE(capture.lines().empty());
    }
}

TEST_F(UserRecordTest, AKilledSaveLeavesTheOldOrTheNewRecordNeverATornOne) {
    User& u = UserData::User();
    u.email = "kill@example.org";
    for (int i = 0; i < 300; ++i) u.journal.entries.emplace_back();  // a large file
    ASSERT_TRUE(UserData::SaveUser());
    for (int round = 0; round < 12; ++round) {
        // The child inherits the cached record and saves it without pause. Its loop has no exit,
        // so it never returns into the test runner.
        const pid_t child = fork();
        if (child == 0) {
            for (int n = 0;; ++n) {
                UserData::User().name = "generation " + std::to_string(n);
                (void)UserData::SaveUser();
            }
        }
        // The wait grows from 2 ms in round 0 to 35 ms in round 11, so the kill lands at different
        // points of a save.
        usleep(2000 + 3000 * round);
        kill(child, SIGKILL);
        // Waiting makes sure the child is gone before its file is read.
        waitpid(child, nullptr, 0);
        UserData::ForgetCache();
        // Load reports a damaged file as an error, whereas User() would set it aside and go on
        // with a fresh record, hiding the failure.
        auto loaded = UserData::Load<User>(UserData::USER_FILE_NAME);
        ASSERT_TRUE(loaded) << loaded.error();
        EXPECT_EQ(loaded->journal.entries.size(), 300u);
    }
}

TEST_F(UserRecordTest, SignOutWipesFilesSecretsPreferencesAndTheUsersDirectory) {
    User& u = UserData::User();
    u.email = "bo.b@mail.example";
    u.password = "secret";
    ASSERT_TRUE(UserData::SaveUser());
    UserData::MissedAPIs().AddRequest({});
    ASSERT_TRUE(UserData::SaveMissedAPIs());
    AppUtility::CreateUserDirectory();
    // The path depends on the e-mail address, which DeleteAll clears, so it is copied beforehand.
    const std::string userDir = AppUtility::GetUserDirectory();
    EXPECT_EQ(std::filesystem::path(userDir).filename(), "Userbo_b_mail_example");
    // A file inside means the directory cannot be removed as an empty one.
    std::ofstream(std::filesystem::path(userDir) / "log.json") << "[]";
    // Both flags are set to the opposite of their defaults, so the checks below can tell a wipe
    // from a value left in place.
    PlayerPrefManager::OracleJourneyStarted(true);
    PlayerPrefManager::SoundOn(false);

    UserData::DeleteAll();
    EXPECT_FALSE(std::filesystem::exists(dir / "User.dat"));
    EXPECT_FALSE(std::filesystem::exists(dir / "MissedAPI.dat"));
    EXPECT_FALSE(std::filesystem::exists(userDir));
    EXPECT_FALSE(credentials->get("bo.b@mail.example"));
    EXPECT_TRUE(UserData::User().email.empty());
    EXPECT_EQ(UserData::MissedAPIs().Count(), 0);
    EXPECT_FALSE(PlayerPrefManager::OracleJourneyStarted());
    EXPECT_TRUE(PlayerPrefManager::SoundOn());
    UserData::DeleteAll();  // nothing left to delete is fine
}

TEST(UserDirectory, ReplacesEveryAtSignAndFullStopOnly) {
    EXPECT_EQ(AppUtility::UserDirectoryName("a.b@c.d"), "Usera_b_c_d");
    // Plus, minus and the multi-byte letter pass through unchanged.
    EXPECT_EQ(AppUtility::UserDirectoryName("x+y-z@ü.de"), "Userx+y-z_ü_de");
}

class PreferenceFlagTest : public GameFixture {};

TEST_F(PreferenceFlagTest, DefaultsStoredIntegersAndTheKeysUsed) {
    EXPECT_TRUE(PlayerPrefManager::SoundOn());
    EXPECT_TRUE(PlayerPrefManager::DisplayMeditationTips());
    EXPECT_TRUE(PlayerPrefManager::MeditationRotateMandala());
    EXPECT_TRUE(PlayerPrefManager::MeditationScaleMandala());
    for (bool flag : {PlayerPrefManager::OracleJourneyStarted(), PlayerPrefManager::AgeGenderDetailStarted(),
                      PlayerPrefManager::OracleModuleStarted(), PlayerPrefManager::MeditationModuleStarted(),
                      PlayerPrefManager::PaintingUnlocked(), PlayerPrefManager::ShrineModuleStarted(),
                      PlayerPrefManager::HOEStarted(), PlayerPrefManager::JournalModuleStarted()})
        EXPECT_FALSE(flag);

    PlayerPrefManager::MeditationModuleStarted(true);
    // The stored key can differ from the method's name, so renaming a method must not change its
    // key.
    EXPECT_EQ(prefs->get_int("MeditationUnlockInfo"), 1);
    PlayerPrefManager::SoundOn(false);
    // The fallback 7 tells a stored 0 from a missing key.
    EXPECT_EQ(prefs->get_int("IsSoundOn", 7), 0);
    // Only a stored 1 counts as true. A 2 reads as false, even for SoundOn, whose default is true
    // when nothing is stored.
    prefs->set_int("OracleSurveyStarted", 2);
    EXPECT_FALSE(PlayerPrefManager::OracleModuleStarted());
    prefs->set_int("IsSoundOn", 2);
    EXPECT_FALSE(PlayerPrefManager::SoundOn());

    PlayerPrefManager::UserPassword("should-not-be-kept");
    EXPECT_EQ(prefs->get_string("UserLoginPassword", "absent"), "");
}

}  // namespace
