// The user record, its files and secrets, the preference flags and the user's directory.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "core/GameFixture.hpp"
#include "core/state/PlayerPrefManager.hpp"
#include "engine/data/AtomicFile.hpp"
#include "core/state/PushNotifications.hpp"
#include "engine/data/Console.hpp"

using testing_support::GameFixture;

namespace {

// Checks how the user's data is kept on disk and wiped: the cached record and its file, the
// secrets held apart from it, the queue of missed requests, the user's directory and the
// preference flags. Tests change the record through UserData::User(), save it, then call
// ForgetCache() to act as a new run that has to read the files again. This helper returns a file's
// raw bytes, for checks on what was really written. Sign-out is checked through DeleteAll(), after
// which files, secrets and flags must be gone or back at their defaults.
std::string FileText(const std::filesystem::path& p) {
    // Binary mode keeps line ends as stored. A file that can't be opened gives an empty string, so
    // an absent text proves little unless the file is known to exist.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class UserRecordTest : public GameFixture {};

TEST_F(UserRecordTest, AFirstRunGivesTheDefaultsAndOneCachedInstance) {
    User& u = UserData::User();
    // Compares addresses, not contents: both calls must return the same object, or a change made
    // through one reference would be lost to the next caller.
    EXPECT_EQ(&u, &UserData::User());
    EXPECT_TRUE(u.name.empty());
    EXPECT_TRUE(u.email.empty());
    EXPECT_TRUE(u.token.empty());
    EXPECT_FALSE(u.isLoggedIn);
    ASSERT_EQ(u.quotes_List.size(), 6u);
    EXPECT_EQ(u.quotes_List[0], "Do what you love. Oracle will be back.");
    EXPECT_EQ(u.quotes_List[5], "Limit your \"ALWAYS\" and your \"NEVERS\".");
    EXPECT_EQ(u.quotes_List, (std::vector<std::string>{
                                 "Do what you love. Oracle will be back.",
                                 "Wherever life plants you, bloom with grace.",
                                 "Your only limit is your mind.",
                                 "Success is a journey not a destination.",
                                 "Grow through what you go through.",
                                 "Limit your \"ALWAYS\" and your \"NEVERS\"."}));
    EXPECT_TRUE(u.password.empty());
    EXPECT_TRUE(u.recentlyUnlockedModuleName.empty());
    EXPECT_TRUE(u.wordData.words.empty());
    EXPECT_EQ(u.meditation, Meditation{});
    EXPECT_EQ(u.painting, Painting{});
    EXPECT_EQ(u.journal, Journal{});
    EXPECT_FALSE(u.modulesData);
    EXPECT_FALSE(u.oracleSurveyData);
    EXPECT_FALSE(u.oracleAssessmentData);
    // Reading the defaults must not create a file; one appears only after a save.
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
    // Secrets are changed and saved again so that the old and the new values can both be looked
    // for in the file, and the newer ones expected on reading back.
    u.password = "second-secret";
    u.token = "token-2";
    u.recentlyUnlockedModuleName = "Journal";
    ASSERT_TRUE(UserData::SaveUser());
    u.name = "not saved";  // changes without a save are lost with the process

    const std::string bytes = FileText(dir / "User.dat");
    for (const char* secret : {"first-secret", "second-secret", "token-1", "token-2"})
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;

    // Drops the cached object, so the next User() call has to rebuild the record from storage. The
    // password and token still return although the file holds neither.
    UserData::ForgetCache();
    User& back = UserData::User();
    EXPECT_EQ(back.name, "Ann");
    EXPECT_TRUE(back.isLoggedIn);
    EXPECT_EQ(back.password, "second-secret");
    EXPECT_EQ(back.token, "token-2");
    EXPECT_EQ(back.recentlyUnlockedModuleName, "Journal");
}

// A user record with something in every member, odd text included.
User RichUser() {
    User u;
    // Quotes, an apostrophe, a tab, a backslash and a non-ASCII letter take the writer through its
    // different escaping paths.
    u.name = "Zoë \"Z\" O'Neil\tthe second\\";
    u.email = "zoe@example.org";
    u.isLoggedIn = true;
    u.recentlyUnlockedModuleName = "Journal";
    u.pendingUnlockedModules = {"Painting", "Dojo"};
    // Appended to the default quotes, not replacing them. It adds a control character and a
    // character outside the 16-bit range; the space after \x01 ends the hex escape.
    u.quotes_List.push_back("line one\nline two \x01 😀");
    Word calm;
    calm.id = 4;
    calm.key = "calm";
    calm.text = "Calm";
    calm.hex = "#A0C4FF";
    calm.r = 160;
    calm.g = 196;
    calm.b = 255;
    calm.isActive = true;
    u.wordData.words = {calm, Word{}};
    ModuleDetails module;
    module.name = "Meditation";
    module.status = "Unlocked";
    module.child = {BrushData{"Feather", "feather", "Locked"}};
    module.badges = {Badge{1, "novice", "Novice", 3}};
    module.currentBadge = Badge{2, "apprentice", "Apprentice", 5};
    module.total = 12;
    ModuleAvailabilityData modules;
    modules.code = 200;
    modules.message = "ok";
    modules.data = ModuleAvailability{{module}};
    u.modulesData = modules;
    OracleSurveyData survey;
    survey.data = SurveyData{{Questions{"1", "single", "How are you?", "0", {Parts{"p1", "info", {Options{"k", "i", true}}}}}}};
    u.oracleSurveyData = survey;
    u.oracleAssessmentData = OracleAssessmentData{};
    u.meditation.selectedTime = 7.5f;
    // 0.1 has no exact binary form, so the number's text depends on how the writer prints floats.
    u.meditation.timeMeditated = 0.1f;
    // The fraction ends in zeros, which shows whether both writers treat trailing zeros alike.
    const auto when = engine::data::DateTime(2024, 3, 5, 14, 7, 9, 1234500, engine::data::DateTimeKind::Local);
    u.painting.created_at = when;
    u.painting.words = {"Calm", "Hopeful"};
    u.painting.module = "painting";
    u.painting.painting = "iVBORw0KGgo=";
    u.painting.meditation_time = 301;
    // The three rounds differ on purpose: painting 1 has no brush, and entry 2 is deleted and has
    // a deletion time in UTC while its other times are local. Times step backwards, so painting 2
    // is made at 14:05:09 and entry 2 at 12:07:09.
    for (int i = 0; i < 3; ++i) {
        PaintingInfo p;
        p.id = i;
        p.file = "_05_03_2024_14_07_0" + std::to_string(i) + ".png";
        p.created_at = when.AddMinutes(-i);
        if (i != 1) p.brush = "soft feather";
        p.user_painting_words = {calm, std::nullopt};
        u.painting.saved.push_back(p);
        Entry e;
        e.category = "Work";
        e.status = i == 2 ? "deleted" : "published";
        e.message = "Ünïcode, \"quotes\", and a\r\nnew line";
        e.hasControlMessage = "yes";
        e.created = when.AddHours(-i);
        e.createdLocal = e.created;
        if (i == 2) e.deletedOnTime = engine::data::DateTime(2024, 3, 6, 0, 0, 0, 0, engine::data::DateTimeKind::Utc);
        u.journal.entries.push_back(e);
    }
    u.journal.currentEntry.message = "draft";
    return u;
}

TEST_F(UserRecordTest, TheFileHoldsTheBytesOfTheJsonTreeWriterAndOldFilesLoad) {
    const User rich = RichUser();
    // Taken from the tree writer before any save, this text is the reference for both the stored
    // bytes and the reloaded record.
    const std::string tree_text = engine::json::to_text(rich);
    UserData::User() = rich;
    ASSERT_TRUE(UserData::SaveUser());
    // The same bytes, header and all, as the file the tree writer made for the same record.
    EXPECT_EQ(FileText(dir / "User.dat"), engine::data::RecordFile::encode("User", 1, tree_text));

    // Saves after changes that keep some list elements and change others still give exactly
    // that writer's bytes: the texts kept from the last save are used only for what is equal.
    const std::vector<std::function<void(User&)>> changes = {
        [](User& u) { u.journal.entries[1].message = "edited"; },
        [](User& u) { u.journal.entries[0].created = u.journal.entries[0].created.ToUniversalTime(); },
        [](User& u) {  // the same ticks, another kind
            // Rebuilds the time with equal ticks but the UTC kind. A kept text chosen by ticks
            // alone would still describe a local time and fail the byte comparison.
            auto& t = u.painting.saved[2].created_at;
            t = engine::data::DateTime(t.Ticks(), engine::data::DateTimeKind::Utc);
        },
        [](User& u) { u.painting.saved[0].user_painting_words[1] = u.wordData.words[0]; },
        [](User& u) { u.painting.saved.erase(u.painting.saved.begin()); },
        [](User& u) { u.journal.entries.insert(u.journal.entries.begin(), Entry{}); },
        [](User& u) { u.journal.entries.pop_back(); },
        [](User& u) { u.painting.saved[0].bytes = {1, 2, 3}; },  // not stored: the same text
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE("change " + std::to_string(i));
        // Changes build on one another instead of starting again from the rich record, so their
        // order matters. The saved paintings go from 3 to 2 at the erase, and the entries from 3
        // to 4 at the insert and back to 3 at the pop_back; the indexes used stay in range.
        changes[i](UserData::User());
        ASSERT_TRUE(UserData::SaveUser());
        EXPECT_EQ(FileText(dir / "User.dat"),
                  engine::data::RecordFile::encode("User", 1, engine::json::to_text(UserData::User())));
    }
    UserData::User() = rich;

    // A file of that writer, its keys in another order and an unknown one added, loads whole.
    auto reordered = engine::json::parse(tree_text);
    ASSERT_TRUE(reordered);
    engine::json::Json shuffled = engine::json::Json::object();
    // A key the record does not know, holding a list, which the reader has to skip without losing
    // the keys after it.
    shuffled["added later"] = {1, 2};
    for (auto it = reordered->rbegin(); it != reordered->rend(); ++it) shuffled[it.key()] = it.value();
    for (const std::string& payload : {tree_text, engine::json::dump(shuffled)}) {
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before the record is read again.
        std::ofstream(dir / "User.dat", std::ios::binary | std::ios::trunc)
            << engine::data::RecordFile::encode("User", 1, payload);
        UserData::ForgetCache();
        // Equality with the original text also shows that the unknown key was not carried into the
        // record.
        EXPECT_EQ(engine::json::to_text(UserData::User()), tree_text);
        EXPECT_EQ(UserData::User().journal, rich.journal);
        EXPECT_EQ(UserData::User().painting, rich.painting);
    }
}

TEST_F(UserRecordTest, AnUnreadableFileIsKeptAsideAndAFreshRecordUsed) {
    // An empty file, text with no header, and a header line with a broken body: three ways for
    // reading to fail.
    for (const char* bad : {"", "garbage", "WISP-RECORD 1\ntruncated"}) {
        UserData::ForgetCache();
        // Clears the copies kept in the previous round, so the count below belongs to this content
        // alone.
        for (auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().filename().string().find("corrupt") != std::string::npos)
                std::filesystem::remove(e.path());
        std::ofstream(dir / "User.dat") << bad;
        std::ofstream(dir / "MissedAPI.dat") << bad;
        engine::data::Console::Capture capture;
        // The files are read when first asked for, so both accessors are called before the kept
        // copies are counted.
        EXPECT_FALSE(UserData::User().isLoggedIn);
        EXPECT_EQ(UserData::MissedAPIs().Count(), 0);
        int kept = 0;
        for (auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().filename().string().find(".corrupt") != std::string::npos) ++kept;
        // Two copies, one for User.dat and one for MissedAPI.dat.
        EXPECT_EQ(kept, 2) << "content: " << bad;
        EXPECT_FALSE(capture.lines().empty());
    }
}

TEST_F(UserRecordTest, AKilledSaveLeavesTheOldOrTheNewRecordNeverATornOne) {
    User& u = UserData::User();
    u.email = "kill@example.org";
    // The size makes each save take longer, which raises the chance that a kill lands in the
    // middle of one.
    for (int i = 0; i < 300; ++i) u.journal.entries.emplace_back();  // a large file
    ASSERT_TRUE(UserData::SaveUser());
    for (int round = 0; round < 12; ++round) {
        const pid_t child = fork();
        if (child == 0) {
            // Has no exit: the child saves until it is killed and so never returns into the test
            // code it shares with the parent.
            for (int n = 0;; ++n) {
                UserData::User().name = "generation " + std::to_string(n);
                (void)UserData::SaveUser();
            }
        }
        // Moves the kill to a different point each round, from 2 ms in the first to 2 + 3 * 11 =
        // 35 ms in the last.
        usleep(2000 + 3000 * round);
        // SIGKILL can't be caught, so the child gets no chance to finish the write or tidy up.
        kill(child, SIGKILL);
        // Waits until the child is really gone; before that it could still be writing while the
        // file is read.
        waitpid(child, nullptr, 0);
        UserData::ForgetCache();
        // Loads the file directly. User() would answer an unreadable file with a fresh record, and
        // a torn save would then show up less plainly.
        auto loaded = UserData::Load<User>(UserData::USER_FILE_NAME);
        ASSERT_TRUE(loaded) << loaded.error();
        EXPECT_EQ(loaded->journal.entries.size(), 300u);
    }
    // What the killed saves left beside the record goes at the next start, and only that.
    auto leftovers = [this] {
        int n = 0;
        for (const auto& f : std::filesystem::directory_iterator(dir))
            n += engine::data::AtomicFile::is_temporary_name(f.path().filename().string());
        return n;
    };
    // Begins like a save's temporary copy but does not end in numbers as those do, so the clean-up
    // must leave it.
    std::ofstream(dir / ".User.dat.tmp-notes") << "not a save's copy";
    // How many copies remain depends on where the kills landed and may be zero, so the removal is
    // compared with this count and not with a fixed number.
    const int left = leftovers();
    EXPECT_EQ(engine::data::AtomicFile::remove_stale_temporaries(dir, true), left);
    EXPECT_EQ(leftovers(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / ".User.dat.tmp-notes"));
    EXPECT_TRUE(UserData::Load<User>(UserData::USER_FILE_NAME));
}

TEST_F(UserRecordTest, SignOutWipesFilesSecretsPreferencesAndTheUsersDirectory) {
    User& u = UserData::User();
    u.email = "bo.b@mail.example";
    u.password = "secret";
    ASSERT_TRUE(UserData::SaveUser());
    UserData::MissedAPIs().AddRequest({});
    ASSERT_TRUE(UserData::SaveMissedAPIs());
    AppUtility::CreateUserDirectory();
    // Kept before the wipe, because the directory's name comes from the email, which is gone
    // afterwards.
    const std::string userDir = AppUtility::GetUserDirectory();
    EXPECT_EQ(std::filesystem::path(userDir).filename(), "Userbo_b_mail_example");
    std::ofstream(std::filesystem::path(userDir) / "log.json") << "[]";
    // Both flags are set to the opposite of their defaults; otherwise the checks after the wipe
    // would pass without anything being reset.
    PlayerPrefManager::OracleJourneyStarted(true);
    PlayerPrefManager::SoundOn(false);
    // A save killed half-way left a copy of the record, and of the sealed secrets.
    std::ofstream(dir / ".User.dat.tmp-999999999-3") << "name: bo";
    std::ofstream(dir / ".credentials.tmp-999999999-4") << "sealed";
    // Proves the key file is there beforehand, so its absence later is the work of DeleteAll().
    ASSERT_TRUE(std::filesystem::exists(dir / "credentials.key"));

    UserData::DeleteAll();
    for (const char* left : {".User.dat.tmp-999999999-3", ".credentials.tmp-999999999-4", "credentials.key", "credentials"})
        EXPECT_FALSE(std::filesystem::exists(dir / left)) << left;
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

TEST_F(UserRecordTest, AFileReadsBackOnlyAsTheRecordTypeItHolds) {
    UserData::MissedAPIs().AddRequest({});
    ASSERT_TRUE(UserData::SaveMissedAPIs());
    UserData::User().name = "Ann";
    ASSERT_TRUE(UserData::SaveUser());
    Journal journal;
    journal.entries.emplace_back().message = "kept";
    ASSERT_TRUE(UserData::Save("journal.dat", journal));

    // Loading under the right type comes first and outside the capture, so the failures counted
    // below can't be blamed on a bad file.
    auto back = UserData::Load<Journal>("journal.dat");
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, journal);
    engine::data::Console::Capture capture;
    // Each file is whole but holds another type than the one asked for. The load must refuse it
    // and report one console line, three in all, not return a record of defaults.
    EXPECT_FALSE(UserData::Load<User>(UserData::MISSED_API_FILE_NAME));
    EXPECT_FALSE(UserData::Load<MissedAPIs>(UserData::USER_FILE_NAME));
    EXPECT_FALSE(UserData::Load<Meditation>("journal.dat"));
    EXPECT_EQ(capture.lines().size(), 3u);
    EXPECT_TRUE(capture.contains("Failed to deserialize. Reason: "));
}

TEST_F(UserRecordTest, SignOutBeforeTheRecordIsReadStillWipesSecretsAndTheUsersDirectory) {
    User& u = UserData::User();
    u.email = "early@example.org";
    u.password = "secret";
    u.token = "token";
    ASSERT_TRUE(UserData::SaveUser());
    AppUtility::CreateUserDirectory();
    const std::string userDir = AppUtility::GetUserDirectory();
    UserData::ForgetCache();  // a new run that signs out before anything reads the record

    // With nothing cached, the email has to be read from the file before that file is deleted: it
    // names the user's directory and the keys of the stored secrets.
    UserData::DeleteAll();
    EXPECT_FALSE(std::filesystem::exists(userDir));
    // The password is kept under the plain email and the token under the same email with a
    // "token:" prefix, so two entries have to go.
    EXPECT_FALSE(credentials->get("early@example.org"));
    EXPECT_FALSE(credentials->get("token:early@example.org"));
    EXPECT_FALSE(std::filesystem::exists(dir / "User.dat"));
    EXPECT_TRUE(UserData::User().email.empty());
}

TEST_F(UserRecordTest, SignOutAlsoWipesUnreadableCopiesKeptAside) {
    {
        // The inner braces close this stream, so the cut-off bytes are in the file before the wipe
        // begins.
        std::ofstream torn(dir / "User.dat", std::ios::binary);
        torn << "WISP-RECORD User 1\n{\"email\":\"half";  // a record cut short
    }
    // A copy that an earlier failed read would have set aside. It may hold the user's own text, so
    // sign-out has to remove it too.
    std::ofstream(dir / "MissedAPI.dat.corrupt-20261201-093000") << "journal text";
    std::ofstream(dir / "prefs-unrelated") << "stays";
    UserData::DeleteAll();
    // Covers the old copy and also one that might be made from the torn User.dat during the wipe
    // itself.
    for (const auto& f : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(f.path().filename().string().find(".corrupt-"), std::string::npos) << f.path();
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs-unrelated"));
}

// In the first name two full stops and one at sign turn into underscores. In the second the plus,
// the hyphen and the non-ASCII letter pass through unchanged.
TEST(UserDirectory, ReplacesEveryAtSignAndFullStopOnly) {
    EXPECT_EQ(AppUtility::UserDirectoryName("a.b@c.d"), "Usera_b_c_d");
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
    EXPECT_EQ(prefs->get_int("MeditationUnlockInfo"), 1);
    PlayerPrefManager::SoundOn(false);
    // The fallback 7 is a value no flag writes, so reading 0 proves that the setter stored
    // something under this key.
    EXPECT_EQ(prefs->get_int("IsSoundOn", 7), 0);
    prefs->set_int("OracleSurveyStarted", 2);
    EXPECT_FALSE(PlayerPrefManager::OracleModuleStarted());
    prefs->set_int("IsSoundOn", 2);
    // This flag defaults to true, so false here shows that a stored 2 counts as off and is not
    // replaced by the default. Just 1 is tested to mean on.
    EXPECT_FALSE(PlayerPrefManager::SoundOn());

    PlayerPrefManager::UserPassword("should-not-be-kept");
    // The key exists with an empty text, or "absent" would be returned; the password passed in is
    // not stored.
    EXPECT_EQ(prefs->get_string("UserLoginPassword", "absent"), "");
}

TEST_F(PreferenceFlagTest, EachFlagUsesItsOwnKeyAndDefault) {
    struct Flag {
        const char* key;
        bool fallback;
        // Getter and setter are overloads of one name, and the types of these two pointers select
        // the right one from each table row.
        bool (*get)();
        void (*set)(bool);
    };
    using P = PlayerPrefManager;
    const Flag flags[] = {
        {"IsSoundOn", true, P::SoundOn, P::SoundOn},
        {"OracleJourneyStarted", false, P::OracleJourneyStarted, P::OracleJourneyStarted},
        {"OracleAgeGenderDataStarted", false, P::AgeGenderDetailStarted, P::AgeGenderDetailStarted},
        {"OracleSurveyStarted", false, P::OracleModuleStarted, P::OracleModuleStarted},
        {"MeditationUnlockInfo", false, P::MeditationModuleStarted, P::MeditationModuleStarted},
        {"MeditationTipsToggleState", true, P::DisplayMeditationTips, P::DisplayMeditationTips},
        {"MeditationRotateMandala", true, P::MeditationRotateMandala, P::MeditationRotateMandala},
        {"MeditationScaleMandala", true, P::MeditationScaleMandala, P::MeditationScaleMandala},
        {"PaintingUnlocked", false, P::PaintingUnlocked, P::PaintingUnlocked},
        {"ShrineUnlockInfo", false, P::ShrineModuleStarted, P::ShrineModuleStarted},
        {"HOEUnlockInfo", false, P::HOEStarted, P::HOEStarted},
        {"JournalModuleStarted", false, P::JournalModuleStarted, P::JournalModuleStarted},
    };
    for (const Flag& f : flags) {
        EXPECT_EQ(f.get(), f.fallback) << f.key;
        // Writing the opposite of the default makes the change visible: "IsSoundOn" goes from true
        // to a stored 0, "HOEUnlockInfo" from false to a stored 1.
        f.set(!f.fallback);
        EXPECT_EQ(prefs->get_int(f.key, 7), f.fallback ? 0 : 1) << f.key;
        EXPECT_EQ(f.get(), !f.fallback) << f.key;
        for (const Flag& other : flags) {  // no two flags share a key
            if (&other == &f) continue;
            EXPECT_EQ(other.get(), other.fallback) << f.key << " " << other.key;
        }
        // Clears the stored values so the next flag, and the check on the others, starts again
        // from defaults.
        prefs->delete_all();
    }
    P::UserName("");
    // An empty name still creates the key, so having the key does not mean that a name was given.
    EXPECT_TRUE(prefs->has_key("UserLoginId"));
}

TEST_F(PreferenceFlagTest, PushTokenAndQuestionNotices) {
    PushNotifications::OnToken("reg-42");
    EXPECT_EQ(prefs->get_string("devicetoken"), "reg-42");
    // The token has to reach both the stored preferences and the value held in memory.
    EXPECT_EQ(AppUtility::devicetoken.value_or(""), "reg-42");

    struct Notice {
        std::map<std::string, std::string> data;
        bool available;
    };
    // Either key is enough, and its text must be exactly "1": "true" and "0" do not count, nor
    // does an unrelated key. In the third case the 0 of one key must not cancel the 1 of the
    // other.
    const Notice notices[] = {
        {{{"survey_question_available", "1"}}, true},
        {{{"weekly_question_available", "1"}}, true},
        {{{"survey_question_available", "0"}, {"weekly_question_available", "1"}}, true},
        {{{"survey_question_available", "true"}}, false},
        {{{"weekly_question_available", "0"}}, false},
        {{{"other", "1"}}, false},
    };
    for (const Notice& n : notices) {
        // The flag is static and outlives a message, so it is cleared first; otherwise a true left
        // by one case could be read as the result of the next.
        AppUtility::oracleNewQuesAvailability = false;
        PushNotifications::OnMessage(n.data);
        EXPECT_EQ(AppUtility::oracleNewQuesAvailability, n.available) << n.data.begin()->first;
    }
}

}  // namespace
