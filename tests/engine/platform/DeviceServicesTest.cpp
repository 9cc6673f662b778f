// The push stand-in, the app-events sinks, opening addresses and the device facts.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/platform/AppEventsFileSink.hpp"
#include "engine/platform/AppEventsRecorder.hpp"
#include "engine/platform/DeviceInfo.hpp"
#include "engine/platform/OpenUrl.hpp"
#include "engine/platform/PushDesktopClient.hpp"

using namespace engine::platform;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty directory of its own and removes it afterwards. The process id and test
// name make the path distinct, so runs in parallel do not collide, and SetUp clears whatever an
// earlier run with the same id left behind. The suites below are aliases of this fixture.
class TempDir : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("wisp-platform-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Returns the whole file unchanged, including any final newline. A file that cannot be opened
    // reads as an empty string.
    static std::string read(const fs::path& path) {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    fs::path dir;
};

using PushTest = TempDir;

TEST_F(PushTest, TokenIsRandomHexAndKeptInItsFile) {
    std::vector<std::string> tokens;
    PushDesktopClient first(dir / "push-token");
    // The handler is set before start(), which reports the token during the call; the size check
    // right after it relies on that.
    first.set_on_token([&](const std::string& token) { tokens.push_back(token); });
    first.start();
    ASSERT_EQ(tokens.size(), 1u);
    // 64 hex digits stand for 32 bytes. The file must hold exactly these characters, with no
    // newline after them.
    EXPECT_EQ(tokens[0].size(), 64u);
    EXPECT_EQ(tokens[0].find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(read(dir / "push-token"), tokens[0]);
    EXPECT_EQ(fs::status(dir / "push-token").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // A later run reports the same registration.
    PushDesktopClient again(dir / "push-token");
    again.set_on_token([&](const std::string& token) { tokens.push_back(token); });
    again.start();
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[1], tokens[0]);

    // A damaged file is replaced by a new registration; clients without a file differ.
    std::ofstream(dir / "push-token") << "not a token";
    PushDesktopClient repaired(dir / "push-token");
    repaired.start();
    EXPECT_NE(repaired.token(), tokens[0]);
    EXPECT_EQ(repaired.token().size(), 64u);
    // These two have no file to share, so each start() has to draw its own token.
    PushDesktopClient a, b;
    a.start();
    b.start();
    EXPECT_NE(a.token(), b.token());
}

TEST_F(PushTest, DeliveredNotificationsReachTheMessageHandler) {
    PushDesktopClient client;
    std::vector<PushData> received;
    client.deliver({{"ignored", "1"}});  // no handler yet: dropped, no crash
    // The handler sees only what is delivered after it is set: the earlier notification is not
    // queued, so the count below is 1 and not 2.
    client.set_on_message([&](const PushData& data) { received.push_back(data); });
    client.deliver({{"survey_question_available", "1"}, {"title", "New question"}});
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].at("survey_question_available"), "1");
    EXPECT_EQ(received[0].at("title"), "New question");
}

using AppEventsTest = TempDir;

TEST_F(AppEventsTest, FileSinkAppendsOneJsonLinePerEvent) {
    AppEventsFileSink sink(dir / "events.jsonl");
    bool initialized = false;
    // Initialization finishes before the call returns, so the flag can be checked at once. The
    // second callback may be null.
    sink.initialize([&](bool ok) { initialized = ok; }, nullptr);
    EXPECT_TRUE(initialized);
    EXPECT_TRUE(sink.is_initialized());

    sink.log_event("fb_mobile_tutorial_completion",
                   {{"fb_content_id", "Journal"}, {"fb_success", std::int64_t{1}}});
    // The key's spelling and trailing space are deliberate test data: the sink must write names
    // exactly as given, and the lookup below uses the same characters.
    sink.log_event("fb_mobile_add_payment_info",
                   {{"fb_success", std::int64_t{1}}, {"Oracle unloacked ", "Oracle"}});
    EXPECT_EQ(sink.last_error(), "");

    std::ifstream file(dir / "events.jsonl");
    std::vector<nlohmann::json> lines;
    // Parsing line by line proves the format: an event spread over two lines, or two events on
    // one, would make parse() throw.
    for (std::string line; std::getline(file, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "fb_mobile_tutorial_completion");
    EXPECT_EQ(lines[0]["parameters"],
              (nlohmann::json{{"fb_content_id", "Journal"}, {"fb_success", 1}}));
    // The comparison above would also accept 1.0, because the JSON library compares numbers by
    // value; this check pins the type to integer.
    EXPECT_TRUE(lines[0]["parameters"]["fb_success"].is_number_integer());
    EXPECT_EQ(lines[1]["parameters"]["Oracle unloacked "], "Oracle");
    std::string time = lines[1]["time"];
    // A UTC time with milliseconds fits this length: 10 characters of date, the T, 12 of time and
    // the Z make 24.
    EXPECT_EQ(time.size(), 24u) << time;
    EXPECT_EQ(time.back(), 'Z');

    // A sink that cannot write says why instead of failing the caller.
    AppEventsFileSink broken(dir / "missing-dir" / "events.jsonl");
    // The parent directory does not exist, so the file cannot be opened. The call still returns
    // normally and the reason is left in last_error().
    broken.log_event("x", {});
    EXPECT_NE(broken.last_error(), "");
}

TEST(AppEventsRecorder, KeepsEventsAndPlaysVisibility) {
    AppEventsRecorder recorder;
    std::vector<bool> shown;
    // The first callback may be null too. The second is called during each set_app_shown(), so the
    // values arrive in call order.
    recorder.initialize(nullptr, [&](bool s) { shown.push_back(s); });
    recorder.set_app_shown(false);
    recorder.set_app_shown(true);
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
    recorder.log_event("fb_mobile_level_achieved", {{"fb_level", "Painting"}});
    ASSERT_EQ(recorder.events().size(), 1u);
    EXPECT_EQ(recorder.events()[0],
              (AppEventsRecorder::Event{"fb_mobile_level_achieved", {{"fb_level", "Painting"}}}));
}

TEST(OpenUrl, PassesOnlyWebAndMailAddressesAsOneArgument) {
    std::vector<std::vector<std::string>> launched;
    // Stands in for the real launcher: it records the argument list and reports success, so no
    // browser or mail program starts.
    OpenUrl opener([&](const std::vector<std::string>& argv) -> engine::data::Result<void> {
        launched.push_back(argv);
        return {};
    });
    struct Case {
        const char* url;
        bool allowed;
    };
    for (const Case& c : std::vector<Case>{
             {"https://example.com/terms", true},
             {"HTTP://example.com/a b;$(rm -rf ~)", true},  // inert: no shell sees it
             {"mailto:support@example.com?subject=Hi%20there", true},
             {"MailTo:someone@example.com", true},
             {"mailto:", false},
             {"https://", false},
             {"http:///etc/passwd", false},
             {"file:///etc/passwd", false},
             {"javascript:alert(1)", false},
             {"-h", false},
             {"", false},
             {"https://example.com/\nsecond", false},
         }) {
        SCOPED_TRACE(c.url);
        // Cleared for each case, so an empty list below shows that the address was refused before
        // the launcher was reached.
        launched.clear();
        auto result = opener.open(c.url);
        EXPECT_EQ(result.ok(), c.allowed);
        if (c.allowed) {
            // The address must arrive unchanged as a single argument after the program name, even
            // when it contains blanks, as in the second case.
            EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", c.url}}));
        } else {
            EXPECT_TRUE(launched.empty());
        }
    }
}

TEST(OpenUrl, LauncherFailuresComeBackAsValues) {
    OpenUrl failing([](const std::vector<std::string>&) -> engine::data::Result<void> {
        return engine::data::Error::failed("no handler");
    });
    auto result = failing.open("https://example.com");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "no handler");
}

// Without a desktop session the default opener says so at once, starting nothing.
TEST(OpenUrl, WithoutADesktopSessionTheDefaultOpenerFails) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // The values are copied before the variables are removed, since the pointers from getenv may
    // not survive that. The pointers are used afterwards only to tell whether a variable was set
    // at all.
    const std::string keptX11 = x11 ? x11 : "", keptWayland = wayland ? wayland : "";
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    // The result is kept and the environment restored before any assertion, because a failing
    // ASSERT leaves the test at once.
    auto result = OpenUrl().open("https://example.com");
    if (x11) ::setenv("DISPLAY", keptX11.c_str(), 1);
    if (wayland) ::setenv("WAYLAND_DISPLAY", keptWayland.c_str(), 1);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().find("desktop"), std::string::npos);
}

using SpawnTest = TempDir;

TEST_F(SpawnTest, SpawnStartsTheProgramWithoutAShell) {
    // If a shell read this name, it would split at the blank and run "touch injected" after the
    // semicolon. Passed as one argument, it is just an odd file name.
    fs::path marker = dir / "a b;touch injected";
    ASSERT_TRUE(OpenUrl::spawn_detached({"touch", marker.string()}).ok());
    // The program runs detached, so the test polls for its file: 500 rounds of 10 ms allow about 5
    // seconds.
    for (int i = 0; i < 500 && !fs::exists(marker); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(fs::exists(marker));
    // An injected command would create its file in the working directory; the test directory is
    // checked as well.
    EXPECT_FALSE(fs::exists("injected"));
    EXPECT_FALSE(fs::exists(dir / "injected"));

    // A program that cannot be started must be reported by the call itself, with its name in the
    // message.
    auto missing = OpenUrl::spawn_detached({"wisp-no-such-program-anywhere"});
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("wisp-no-such-program-anywhere"), std::string::npos);
}

using DeviceInfoTest = TempDir;

TEST_F(DeviceInfoTest, UniqueIdFromMachineIdIsStableKeyedHash) {
    std::ofstream(dir / "machine-id") << "0123456789abcdef0123456789abcdef\n";
    std::string id = DeviceInfo::unique_id(dir / "data", dir / "machine-id");
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(id, "0123456789abcdef0123456789abcdef");
    // A different data directory gives the same id, and no device-id file is written: with a
    // usable machine id the result depends on that id alone.
    EXPECT_EQ(DeviceInfo::unique_id(dir / "other", dir / "machine-id"), id);
    EXPECT_FALSE(fs::exists(dir / "data" / "device-id"));

    std::ofstream(dir / "machine-id2") << "fedcba9876543210fedcba9876543210\n";
    EXPECT_NE(DeviceInfo::unique_id(dir, dir / "machine-id2"), id);

    // This machine's own id works the same way.
    std::string own = DeviceInfo::unique_id(dir);
    EXPECT_EQ(own.size(), 32u);
    EXPECT_EQ(DeviceInfo::unique_id(dir), own);
}

TEST_F(DeviceInfoTest, WithoutMachineIdARandomIdIsKept) {
    // systemd writes this word into the file while a machine has no id yet, so it must be treated
    // like a missing file and not hashed; otherwise all such machines would share one id.
    std::ofstream(dir / "uninitialized") << "uninitialized\n";
    for (const fs::path& machine : {dir / "absent", dir / "uninitialized"}) {
        SCOPED_TRACE(machine);
        // The second case starts without the id file that the first one left.
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        std::string id = DeviceInfo::unique_id(dir / "data", machine);
        EXPECT_EQ(id.size(), 32u);
        EXPECT_EQ(DeviceInfo::unique_id(dir / "data", machine), id);
        // Once the kept file is gone a different id comes back, which shows that it is random and
        // that only the file made it stable.
        fs::remove(dir / "data" / "device-id");
        EXPECT_NE(DeviceInfo::unique_id(dir / "data", machine), id);
    }
    // With nowhere to keep it the id is still well formed.
    EXPECT_EQ(DeviceInfo::unique_id({}, dir / "absent").size(), 32u);
}

TEST_F(DeviceInfoTest, TimeZoneNameSources) {
    std::ofstream(dir / "timezone") << "Europe/Berlin\n";
    std::ofstream(dir / "empty-timezone") << "\n";
    // Only the link's text matters here, so the test works even where the zone files are not
    // installed.
    fs::create_symlink("/usr/share/zoneinfo/America/New_York", dir / "localtime");
    fs::create_symlink("../usr/share/zoneinfo/posix/Asia/Tokyo", dir / "localtime-posix");
    // A copied zone file has no link target to take a name from, so the lookup has to fall through
    // to UTC.
    std::ofstream(dir / "localtime-copy") << "TZif";

    struct Case {
        const char* tz;
        fs::path timezone;
        fs::path localtime;
        std::string expected;
    };
    // The cases follow the order of the sources: the TZ value, then the timezone file, then the
    // localtime link, then UTC. A leading colon and everything up to "zoneinfo/" are dropped, as
    // is a "posix/" part: "../usr/share/zoneinfo/posix/Asia/Tokyo" gives "Asia/Tokyo". A file
    // holding just a newline names no zone, so the link decides.
    for (const Case& c : std::vector<Case>{
             {"Pacific/Auckland", dir / "timezone", dir / "localtime", "Pacific/Auckland"},
             {":Africa/Nairobi", dir / "timezone", dir / "localtime", "Africa/Nairobi"},
             {"/usr/share/zoneinfo/Asia/Kolkata", dir / "none", dir / "none", "Asia/Kolkata"},
             {"", dir / "timezone", dir / "localtime", "Europe/Berlin"},
             {nullptr, dir / "timezone", dir / "localtime", "Europe/Berlin"},
             {nullptr, dir / "empty-timezone", dir / "localtime", "America/New_York"},
             {nullptr, dir / "none", dir / "localtime-posix", "Asia/Tokyo"},
             {nullptr, dir / "none", dir / "localtime-copy", "UTC"},
             {nullptr, dir / "none", dir / "none", "UTC"},
         }) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(DeviceInfo::time_zone_name(c.tz, c.timezone, c.localtime), c.expected);
    }
    EXPECT_FALSE(DeviceInfo::time_zone_name().empty());
}

}  // namespace
