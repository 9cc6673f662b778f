// SQLite commits transactions that arrive together with one log sync, and a commit returns
// only once a sync that covers it has finished; a failed sync is never reported as a commit.
// The syncs are counted underneath SQLite, by the file layer, so nothing here takes the
// database's word for it.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "CountingVfs.hpp"
#include "ServiceFixture.hpp"
#include "service/Database.hpp"
#include "service/ServiceSettings.hpp"

using wisp::service::Database;
using wisp::service::DatabaseError;

namespace {

constexpr int kThreads = 16;
constexpr int kEach = 10;

class GroupCommit : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = std::filesystem::path(WISP_BINARY_DIR) / "service-tests" /
               ("group-commit-" + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
        settings_.database = dir_ / "service.db";
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::unique_ptr<Database> open() {
        auto db = Database::open(settings_);
        auto tx = db->begin();
        tx.script("CREATE TABLE IF NOT EXISTS probe (id INTEGER PRIMARY KEY, thread INTEGER, n INTEGER)");
        tx.commit();
        return db;
    }
    static std::int64_t rows(Database& db, int thread, int n) {
        auto tx = db.begin();
        auto s = tx.query("SELECT COUNT(*) FROM probe WHERE thread = ? AND n = ?", thread, n);
        return s.step() ? s.integer(0) : -1;
    }

    std::filesystem::path dir_;
    wisp::service::ServiceSettings settings_;
};

}  // namespace

// Every thread records what was acknowledged, and after each of its own acknowledgements
// one thread takes what a power loss would leave at that moment: every row acknowledged by
// then must be in it.
TEST_F(GroupCommit, ConcurrentCommitsShareSyncsAndSurviveAPowerLoss) {
    CountingVfs vfs(std::chrono::milliseconds(10));  // a slow disk lets the groups form
    auto db = open();
    const long before = vfs.walSyncs();
    std::mutex ackMutex;
    std::vector<std::pair<int, int>> acknowledged;
    std::vector<std::vector<std::pair<int, int>>> expected;  // per image
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int n = 0; n < kEach; ++n) {
                try {
                    auto tx = db->begin();
                    tx.exec("INSERT INTO probe(thread, n) VALUES (?, ?)", t, n);
                    tx.commit();
                } catch (const DatabaseError&) {
                    ++failed;
                    continue;
                }
                std::lock_guard lock(ackMutex);
                acknowledged.emplace_back(t, n);
                if (t != 0) continue;
                vfs.writeDurableImage(dir_ / "service.db",
                                      dir_ / ("power-loss-" + std::to_string(expected.size())));
                expected.push_back(acknowledged);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failed, 0);
    const long syncs = vfs.walSyncs() - before;
    EXPECT_GE(syncs, 1);
    EXPECT_LE(syncs * 4, kThreads * kEach) << "transactions were not committed together";

    ASSERT_EQ(expected.size(), static_cast<size_t>(kEach));
    for (size_t k = 0; k < expected.size(); ++k) {
        settings_.database = dir_ / ("power-loss-" + std::to_string(k)) / "service.db";
        auto survived = open();
        for (auto [t, n] : expected[k])
            ASSERT_EQ(rows(*survived, t, n), 1) << "image " << k << ": " << t << "/" << n;
    }
}

// A sync that fails acknowledges nothing it covered, and no commit is acknowledged after it
// until the database is opened again; what was acknowledged before survives a power loss.
TEST_F(GroupCommit, FailedSyncIsNeverAcknowledged) {
    CountingVfs vfs(std::chrono::milliseconds(5));
    auto db = open();
    std::vector<std::vector<int>> acknowledged(kThreads);
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int n = 0; n < kEach; ++n) {
                if (t == 0 && n == kEach / 2) vfs.failNextSync();
                try {
                    auto tx = db->begin();
                    tx.exec("INSERT INTO probe(thread, n) VALUES (?, ?)", t, n);
                    tx.commit();
                    acknowledged[t].push_back(n);
                } catch (const DatabaseError&) {
                    ++refused;
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_GE(refused, 1);
    {
        auto tx = db->begin();
        tx.exec("INSERT INTO probe(thread, n) VALUES (-1, 0)");
        EXPECT_THROW(tx.commit(), DatabaseError);
    }

    settings_.database = dir_ / "after-power-loss" / "service.db";
    vfs.writeDurableImage(dir_ / "service.db", settings_.database.parent_path());
    db.reset();
    auto survived = open();
    for (int t = 0; t < kThreads; ++t)
        for (int n : acknowledged[t]) EXPECT_EQ(rows(*survived, t, n), 1) << t << "/" << n;
    auto tx = survived->begin();
    tx.exec("INSERT INTO probe(thread, n) VALUES (-2, 0)");
    EXPECT_NO_THROW(tx.commit());
}

// Transactions run in turn share SQLite transactions, each a savepoint: one that is undone,
// or fails on a statement, takes nothing of its neighbours with it; what a power loss
// leaves at the moment one is answered holds it; and those queued together share syncs
// (the first may go alone, to a sync thread with nothing to do).
TEST_F(GroupCommit, TransactionsRunInTurnCommitAsOneGroup) {
    CountingVfs vfs(std::chrono::milliseconds(20));
    auto db = open();
    enum class Ends { Commit, Rollback, Fails };
    const std::vector<Ends> jobs{Ends::Commit, Ends::Rollback, Ends::Commit, Ends::Fails,
                                 Ends::Commit, Ends::Rollback};
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // The first job holds the writer, so that the others queue up behind it.
    db->runInTurn([released] { released.wait(); });
    std::vector<std::promise<bool>> told(jobs.size());
    const long before = vfs.walSyncs();
    for (size_t k = 0; k < jobs.size(); ++k) {
        db->runInTurn([&, k] {
            auto done = [&, k](bool ok) {
                if (ok && jobs[k] == Ends::Commit)
                    vfs.writeDurableImage(dir_ / "service.db",
                                          dir_ / ("answered-" + std::to_string(k)));
                told[k].set_value(ok);
            };
            std::optional<Database::Transaction> tx;
            try {
                tx.emplace(*db);
                tx->exec("INSERT INTO probe(id, thread, n) VALUES (?, 0, ?)",
                         static_cast<std::int64_t>(100 + k), static_cast<std::int64_t>(k));
                if (jobs[k] == Ends::Fails)  // the same id again
                    tx->exec("INSERT INTO probe(id, thread, n) VALUES (?, 0, 0)",
                             static_cast<std::int64_t>(100 + k));
                if (jobs[k] == Ends::Commit)
                    tx->commitThen(done);
                else
                    tx->rollbackThen(done);
            } catch (const DatabaseError&) {
                if (tx) tx->rollbackThen([](bool) {});
                done(false);
            }
        });
    }
    release.set_value();
    for (size_t k = 0; k < jobs.size(); ++k)
        EXPECT_EQ(told[k].get_future().get(), jobs[k] != Ends::Fails) << k;
    EXPECT_LE(vfs.walSyncs() - before, 2) << "the jobs were not committed together";
    for (size_t k = 0; k < jobs.size(); ++k) {
        if (jobs[k] != Ends::Commit) continue;
        settings_.database = dir_ / ("answered-" + std::to_string(k)) / "service.db";
        auto image = open();
        EXPECT_EQ(rows(*image, 0, static_cast<int>(k)), 1) << "answered before durable: " << k;
    }

    settings_.database = dir_ / "after-power-loss" / "service.db";
    vfs.writeDurableImage(dir_ / "service.db", settings_.database.parent_path());
    db.reset();
    auto survived = open();
    for (size_t k = 0; k < jobs.size(); ++k)
        EXPECT_EQ(rows(*survived, 0, static_cast<int>(k)), jobs[k] == Ends::Commit ? 1 : 0) << k;
}

// A failed sync acknowledges none of the group it covered, nor any group after it.
TEST_F(GroupCommit, FailedSyncAcknowledgesNothingRunInTurn) {
    CountingVfs vfs;
    auto db = open();
    auto save = [&](int n) {
        auto told = std::make_shared<std::promise<bool>>();
        db->runInTurn([&db, n, told] {
            try {
                auto tx = db->begin();
                tx.exec("INSERT INTO probe(thread, n) VALUES (1, ?)", n);
                tx.commitThen([told](bool ok) { told->set_value(ok); });
            } catch (const DatabaseError&) {
                told->set_value(false);
            }
        });
        return told->get_future().get();
    };
    EXPECT_TRUE(save(0));
    vfs.failNextSync();
    EXPECT_FALSE(save(1));
    EXPECT_FALSE(save(2));
}

// The same through the service: journal saves of many patients at once share syncs, and
// every save that was answered is there after a restart.
class GroupCommitService : public ServiceFixture {
  protected:
    void configure(wisp::service::ServiceSettings& s) override { s.threads = kThreads; }
    CountingVfs vfs_{std::chrono::milliseconds(10)};  // before the service opens its file
};

TEST_P(GroupCommitService, ConcurrentSavesShareSyncs) {
    std::vector<std::string> tokens;
    for (int t = 0; t < kThreads; ++t) tokens.push_back(signUp("p" + std::to_string(t) + "@example.com"));
    const long before = vfs_.walSyncs();
    std::atomic<int> saved{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            httplib::Client c("127.0.0.1", service_->port());
            for (int n = 0; n < kEach; ++n) {
                Json entry{{"status", "published"}, {"message", "Together."},
                           {"created", "2026-06-0" + std::to_string(n % 9 + 1) + "T10:" +
                                           std::to_string(10 + n) + ":00+00:00"}};
                auto r = c.Post("/api/user/journal/save",
                                {{"Authorization", "Bearer " + tokens[t]}}, entry.dump(),
                                "application/json");
                if (r && r->status == 200) ++saved;
            }
        });
    }
    for (auto& t : threads) t.join();
    ASSERT_EQ(saved, kThreads * kEach);
    EXPECT_LE((vfs_.walSyncs() - before) * 4, saved.load())
        << "saves were not committed together";

    restart();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(get("user/journals", tokens[t]).json["data"]["journals"].size(),
                  static_cast<size_t>(kEach));
}
WISP_ON_SQLITE(GroupCommitService);
