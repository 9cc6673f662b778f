// The shrine's painting sync through the scene the app registers, against the real service:
// paintings from another device listed, merged and downloaded with the progress text; a
// failing download skipped and fetched on the next visit; path-like names kept out of the
// file system; the waiting painting sent, refused or queued; the hall opened offline.

#include "shrine/ShrineFixture.hpp"

#include <sqlite3.h>

using namespace shrine_test;

namespace {

// The distinct loading texts seen while the hall's door is still shut.
std::vector<std::string> Progress(ShrineTest& t, std::function<std::string()> text, std::function<void()> frame,
                                  std::function<bool()> done) {
    std::vector<std::string> seen;
    auto sample = [&] {
        const std::string now = text();
        if (now.rfind("Downloading", 0) == 0 && (seen.empty() || seen.back() != now)) seen.push_back(now);
    };
    for (int i = 0; i < 600 && !done(); ++i) {
        sample();
        frame();
    }
    sample();
    (void)t;
    return seen;
}

}  // namespace

namespace {

// The service keeps painting images in its database: a file "gone from the service" is one
// whose image is taken out of its row for a while, and put back later.
class HeldImage {
public:
    HeldImage(const std::filesystem::path& database, std::string file) : file_(std::move(file)) {
        EXPECT_EQ(sqlite3_open(database.string().c_str(), &db_), SQLITE_OK);
        sqlite3_busy_timeout(db_, 5000);
        sqlite3_stmt* read = nullptr;
        sqlite3_prepare_v2(db_, "SELECT image FROM paintings WHERE file = ?", -1, &read, nullptr);
        sqlite3_bind_text(read, 1, file_.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(read) == SQLITE_ROW)
            image_.assign(static_cast<const char*>(sqlite3_column_blob(read, 0)), sqlite3_column_bytes(read, 0));
        sqlite3_finalize(read);
        EXPECT_FALSE(image_.empty());
        Set(nullptr);
    }
    void Restore() { Set(&image_); }
    ~HeldImage() { sqlite3_close(db_); }

private:
    void Set(const std::string* image) {
        sqlite3_stmt* write = nullptr;
        sqlite3_prepare_v2(db_, "UPDATE paintings SET image = ? WHERE file = ?", -1, &write, nullptr);
        if (image) sqlite3_bind_blob(write, 1, image->data(), static_cast<int>(image->size()), SQLITE_TRANSIENT);
        else sqlite3_bind_null(write, 1);
        sqlite3_bind_text(write, 2, file_.c_str(), -1, SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(write), SQLITE_DONE);
        sqlite3_finalize(write);
    }
    sqlite3* db_ = nullptr;
    std::string file_;
    std::string image_;
};

}  // namespace

TEST_F(ShrineTest, PaintingsFromAnotherDeviceAreListedDownloadedWithProgressAndAFailedOneIsFetchedNextVisit) {
    NewUser();
    PlayerPrefManager::ShrineModuleStarted(true);
    // One painting of this phone is already on disk and on the service.
    PostPainting("_01_03_2026_09_00_00.png", 1);
    const auto local = PaintingPng(1);
    {
        PaintingInfo mine;
        mine.file = "_01_03_2026_09_00_00.png";
        mine.brush = "soft feather";
        UserData::User().painting.saved.push_back(mine);
        std::ofstream(PaintingDir() / mine.file, std::ios::binary).write(reinterpret_cast<const char*>(local.data()), local.size());
        ASSERT_TRUE(UserData::SaveUser());
    }
    // Three made on another phone; the second one's file is gone from the service for now.
    PostPainting("_02_03_2026_10_00_00.png", 2);
    PostPainting("_03_03_2026_11_00_00.png", 3, {"Calm", "Rested", "Warm"});
    PostPainting("_04_03_2026_12_00_00.png", 4);
    HeldImage held(dir / "service" / "service.db", "_03_03_2026_11_00_00.png");

    OpenShrine();
    EXPECT_EQ(AppUtility::ActiveSceneName(), "ShrineModule");
    EXPECT_TRUE(AppUtility::isSomethingInProgress);
    Seconds(1.2);
    Run("tap GetPaintingNames");
    const auto seen = Progress(*this, [this] { return LoadingText(); },
                               [this] { Frame(); }, [this] { return Ui().isOpening; });
    EXPECT_EQ(seen, (std::vector<std::string>{"Downloading - 0/3", "Downloading - 1/3", "Downloading - 2/3"}));
    ASSERT_TRUE(Ui().isOpening);
    EXPECT_FALSE(Ui().m_loadingPanel->active_self());

    // Merged newest first, with the service's ids; the missing file is absent, not half written.
    const auto& saved = UserData::User().painting.saved;
    ASSERT_EQ(saved.size(), 4u);
    EXPECT_EQ(saved[0].file, "_04_03_2026_12_00_00.png");
    EXPECT_EQ(saved[3].file, "_01_03_2026_09_00_00.png");
    for (const auto& p : saved) EXPECT_GT(p.id, 0) << p.file;
    EXPECT_EQ(saved[1].user_painting_words.size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(PaintingDir() / "_02_03_2026_10_00_00.png"));
    EXPECT_FALSE(std::filesystem::exists(PaintingDir() / "_03_03_2026_11_00_00.png"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(PaintingDir()), {}), 3);
    EXPECT_FALSE(saved[0].bytes.empty());
    EXPECT_TRUE(saved[1].bytes.empty());
    EXPECT_TRUE(AppUtility::hasSomePaintingToShow);
    EXPECT_EQ(UserData::User().painting.painting_url, ServiceGet("user/paintings")["data"]["painting_url"]);
    // The bytes on disk are the service's file as it is.
    auto onDisk = engine::data::AtomicFile::read_file(PaintingDir() / "_04_03_2026_12_00_00.png");
    ASSERT_TRUE(onDisk);
    const auto expected = PaintingPng(4);
    EXPECT_EQ(*onDisk, std::string(expected.begin(), expected.end()));

    ASSERT_TRUE(WaitForScene("ShrineMeditationHall"));
    Frames(2);
    EXPECT_TRUE(AppUtility::isSomethingInProgress);  // the hall is in use now

    // Next visit: only the file still missing is fetched.
    held.Restore();
    engine->load_scene("ShrineModule");
    Frames(4);
    Seconds(1.2);
    Run("tap GetPaintingNames");
    const auto again = Progress(*this, [this] { return LoadingText(); },
                                [this] { Frame(); }, [this] { return Ui().isOpening; });
    EXPECT_EQ(again, (std::vector<std::string>{"Downloading - 0/1", "Downloading - 1/1"}));
    EXPECT_TRUE(std::filesystem::exists(PaintingDir() / "_03_03_2026_11_00_00.png"));
    EXPECT_EQ(UserData::User().painting.saved.size(), 4u);
    ASSERT_TRUE(WaitForScene("ShrineMeditationHall"));
}

TEST_F(ShrineTest, PathLikeNamesInTheListNeverWriteOutsideThePaintingDirectory) {
    NewUser();
    PostPainting("_02_03_2026_10_00_00.png", 2);
    OpenShrine();
    Seconds(1.2);
    auto* api = ShrineAPIManager::Instance();
    ASSERT_NE(api, nullptr);
    const std::string url = ServiceGet("user/paintings")["data"]["painting_url"].get<std::string>();
    // A list naming files outside the directory, as a broken or hostile service might.
    engine::json::Json paintings = engine::json::Json::array();
    for (const char* name : {"../escaped.png", "sub/inner.png", "..", ".", "/tmp/absolute.png", "..\\up.png",
                             "_02_03_2026_10_00_00.png"})
        paintings.push_back({{"id", 7}, {"file", name}, {"brush", "soft feather"}});
    CompletedRequest answer;
    answer.statusCode = 200;
    answer.bodyText = engine::json::Json{{"data", {{"paintings", paintings}, {"painting_url", url}}}}.dump();
    const auto before = ShrineAPIManager::MissingFiles();
    EXPECT_EQ(before, (std::vector<std::string>{}));  // nothing saved yet
    api->OnPaintingNamesFetched(answer);
    EXPECT_EQ(ShrineAPIManager::MissingFiles(), (std::vector<std::string>{"_02_03_2026_10_00_00.png"}));
    for (int i = 0; i < 120 && !Ui().isOpening; ++i) Frame();
    ASSERT_TRUE(Ui().isOpening);
    // Only the plain name was written; nothing beside or above the directory appeared.
    std::vector<std::string> inside;
    for (const auto& e : std::filesystem::directory_iterator(PaintingDir())) inside.push_back(e.path().filename());
    EXPECT_EQ(inside, (std::vector<std::string>{"_02_03_2026_10_00_00.png"}));
    EXPECT_FALSE(std::filesystem::exists(PaintingDir().parent_path() / "escaped.png"));
    EXPECT_FALSE(std::filesystem::exists(PaintingDir() / "sub"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/absolute.png"));
    for (const auto& e : std::filesystem::directory_iterator(PaintingDir().parent_path()))
        EXPECT_TRUE(e.path().filename() == "Painting" || e.is_regular_file()) << e.path();
}

TEST_F(ShrineTest, ListAnswersWithoutPaintingsOrRefusedChangeNothingAndTheUserStays) {
    NewUser();
    PlayerPrefManager::ShrineModuleStarted(true);
    OpenShrine();
    Seconds(1.2);
    auto* api = ShrineAPIManager::Instance();
    PaintingInfo kept;
    kept.file = "_01_03_2026_09_00_00.png";
    UserData::User().painting.saved = {kept};
    for (const auto& [status, body] : std::vector<std::pair<int, std::string>>{
             {200, "{}"}, {200, R"({"data":{}})"}, {200, "<html>"}, {500, R"({"data":{"paintings":[]}})"}}) {
        CompletedRequest answer;
        answer.statusCode = status;
        answer.bodyText = body;
        Ui().m_activity->ShowIndicator();
        api->OnPaintingNamesFetched(answer);
        Frames(2);
        EXPECT_FALSE(Ui().m_activity->IsShown()) << body;
        EXPECT_FALSE(Ui().isOpening) << body;
        EXPECT_FALSE(api->IsDownloading()) << body;
        ASSERT_EQ(UserData::User().painting.saved.size(), 1u);
    }
    // An empty list with nothing saved opens the hall with nothing to show.
    UserData::User().painting.saved.clear();
    AppUtility::hasSomePaintingToShow = true;
    Run("tap GetPaintingNames");
    Frames(3);
    EXPECT_TRUE(Ui().isOpening);
    EXPECT_FALSE(AppUtility::hasSomePaintingToShow);
    ASSERT_TRUE(WaitForScene("ShrineMeditationHall"));
}

TEST_F(ShrineTest, OfflineTheHallOpensAtOnceWithSavedPaintingsAndWithoutThemTheErrorShows) {
    NewUser();
    PlayerPrefManager::ShrineModuleStarted(true);
    OpenShrine();
    Seconds(1.2);
    connectivity.set_connected(false);
    Frames(2);
    Run("tap GetPaintingNames");
    EXPECT_EQ(PopUpMessage(), ShrineAPIManager::kNoPaintings);
    EXPECT_FALSE(AppUtility::isSomethingInProgress);
    EXPECT_EQ(AppUtility::ActiveSceneName(), "ShrineModule");
    Run("tap OnOkPopUpClicked");

    PaintingInfo mine;
    mine.file = "_01_03_2026_09_00_00.png";
    UserData::User().painting.saved = {mine};
    const auto png = PaintingPng(5);
    std::ofstream(PaintingDir() / mine.file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    Run("tap GetPaintingNames");
    EXPECT_FALSE(Ui().isOpening);  // no door animation
    Frames(2);
    EXPECT_EQ(AppUtility::ActiveSceneName(), "ShrineMeditationHall");
    EXPECT_TRUE(AppUtility::hasSomePaintingToShow);
    EXPECT_FALSE(UserData::User().painting.saved[0].bytes.empty());
}

TEST_F(ShrineTest, AWaitingPaintingIsSentWhenTheShrineOpensKeptWhenRefusedAndQueuedOffline) {
    NewUser();
    Painting& p = UserData::User().painting;
    auto waiting = [&p](const std::string& name) {
        p.created_at = engine::data::DateTime::Now();
        p.words = {"Calm", "Warm", "Light"};
        p.module = "painting";
        p.module_stage = "after_painting";
        p.painting_name = name;
        p.painting = engine::image::base64_encode(PaintingPng(9));
        p.brush = "soft feather";
    };
    waiting("_06_03_2026_08_00_00.png");
    ASSERT_TRUE(UserData::SaveUser());
    OpenShrine();
    Frames(3);
    EXPECT_EQ(p.painting, std::optional<std::string>(""));
    EXPECT_TRUE(p.words.empty());
    const auto listed = ServiceGet("user/paintings")["data"]["paintings"];
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["file"], "_06_03_2026_08_00_00.png");

    // The service refuses a name that is not a plain file name: the painting stays.
    waiting("../_07_03_2026_08_00_00.png");
    engine->load_scene("ShrineModule");
    Frames(4);
    EXPECT_FALSE(p.painting->empty());
    EXPECT_TRUE(UserData::MissedAPIs().m_Request_List.empty());

    // Offline, a painting saved before painting on raises the counter and is queued.
    connectivity.set_connected(false);
    Frames(2);
    waiting("_08_03_2026_08_00_00.png");
    p.module_stage = "before_painting";
    const int before = UserData::User().modulesData->data->GetModule("Meditation")->total_painting;
    engine->load_scene("ShrineModule");
    Frames(4);
    EXPECT_EQ(p.painting, std::optional<std::string>(""));
    EXPECT_EQ(UserData::User().modulesData->data->GetModule("Meditation")->total_painting, before + 1);
    auto queued = [] {
        std::vector<engine::json::Json> bodies;
        for (const auto& r : UserData::MissedAPIs().m_Request_List)
            if (r.endpoint == "user/save/painting") bodies.push_back(*engine::json::parse(r.json.value_or("")));
        return bodies;
    };
    ASSERT_EQ(queued().size(), 1u);
    EXPECT_EQ(queued()[0]["painting_name"], "_08_03_2026_08_00_00.png");
    UserData::ForgetCache();
    EXPECT_EQ(queued().size(), 1u);  // saved to the queue file
}
