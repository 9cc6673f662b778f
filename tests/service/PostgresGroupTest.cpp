// PostgreSQL joins writes made together into one transaction: each write that fails fails
// alone, and when the group's connection is lost every write in it is told so, none is
// acknowledged, and none is kept. The group is made by holding every running group on a
// lock the test holds, so that the writes made meanwhile queue up for the next one.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ScratchDatabase.hpp"
#include "service/Database.hpp"
#include "service/PostgresDatabase.hpp"
#include "service/ServiceSettings.hpp"

using wisp::service::Cursor;
using wisp::service::Database;
using wisp::service::PostgresDatabase;
using wisp::service::Query;
using wisp::service::SqlValue;

namespace {

constexpr std::int64_t kHeld = 4242;   // what the running groups wait for
constexpr std::int64_t kStall = 4343;  // what one write of the next group waits for

// What a write was told: whether it was durable, and what its last statement answered.
struct Told {
    bool durable = false;
    std::string value;
};

class PostgresGroup : public ::testing::Test {
  protected:
    void SetUp() override {
        if (ScratchDatabase::server().empty())
            GTEST_SKIP() << "WISP_TEST_POSTGRES is not set (scripts/test sets it)";
        scratch_ = std::make_unique<ScratchDatabase>(ScratchDatabase::server());
        wisp::service::ServiceSettings s;
        s.databaseUrl = scratch_->url();
        db_ = Database::open(s);
        scratch_->value("CREATE TABLE probe (id BIGINT PRIMARY KEY)");
        holder_ = PQconnectdb(scratch_->url().c_str());
        ASSERT_EQ(PQstatus(holder_), CONNECTION_OK);
    }
    void TearDown() override {
        for (auto& t : threads_) t.join();
        other_.reset();
        db_.reset();
        if (holder_) PQfinish(holder_);
    }

    void hold(std::int64_t key) { exec("SELECT pg_advisory_lock(" + std::to_string(key) + ")"); }
    void release(std::int64_t key) { exec("SELECT pg_advisory_unlock(" + std::to_string(key) + ")"); }
    void exec(const std::string& sql) { PQclear(PQexec(holder_, sql.c_str())); }

    // The server processes of this database that wait for the advisory lock `key`.
    static std::string waiters(std::int64_t key) {
        return "FROM pg_locks WHERE locktype = 'advisory' AND NOT granted AND objid = " +
               std::to_string(key) +
               " AND database = (SELECT oid FROM pg_database WHERE datname = current_database())";
    }
    int waitingFor(std::int64_t key) {
        return std::stoi(scratch_->value("SELECT count(*) " + waiters(key)));
    }
    void untilWaiting(std::int64_t key, int count) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (waitingFor(key) < count && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(waitingFor(key), count);
    }

    // Writes row `id` after `before` (run first in the write); its last statement answers
    // the transaction's id, which the writes of one group share. A write that starts a group
    // runs it on the caller's thread, so `leading` ones go on a thread of their own; the
    // others queue in the order given.
    std::future<Told> write(std::int64_t id, std::vector<Query> before = {}, bool leading = false) {
        return write(*db_, id, std::move(before), leading);
    }
    std::future<Told> write(Database& db, std::int64_t id, std::vector<Query> before,
                            bool leading) {
        auto told = std::make_shared<std::promise<Told>>();
        auto answer = std::make_shared<std::string>();
        before.push_back({"INSERT INTO probe(id) VALUES (?) RETURNING txid_current()", {id}});
        auto run = [&db, told, answer, queries = std::move(before)]() mutable {
            db.writeTogether(
                std::move(queries),
                [answer](Cursor& rows) {
                    if (rows.next()) *answer = rows.text(0);
                },
                [told, answer](bool durable) { told->set_value({durable, *answer}); });
        };
        if (leading)
            threads_.emplace_back(std::move(run));
        else
            run();
        return told->get_future();
    }
    std::int64_t stored(std::int64_t id) {
        return std::stoll(scratch_->value("SELECT count(*) FROM probe WHERE id = " + std::to_string(id)));
    }
    // Fills every group slot with a write held on kHeld (the default 16 connections leave
    // room for all kGroups).
    std::vector<std::future<Told>> occupyGroups() { return occupyGroups(*db_, 1000, 0); }
    // The same on `db`, with rows from `firstId`, `waiting` writes waiting already.
    std::vector<std::future<Told>> occupyGroups(Database& db, std::int64_t firstId, int waiting) {
        if (waiting == 0) hold(kHeld);
        std::vector<std::future<Told>> held;
        for (int g = 0; g < PostgresDatabase::kGroups; ++g)
            held.push_back(write(db, firstId + g,
                                 {{"SELECT pg_advisory_xact_lock_shared(?)", {kHeld}}}, true));
        untilWaiting(kHeld, waiting + PostgresDatabase::kGroups);
        return held;
    }

    std::unique_ptr<ScratchDatabase> scratch_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<Database> other_;  // a second instance's, for those that need one
    PGconn* holder_ = nullptr;
    std::vector<std::thread> threads_;
};

}  // namespace

// A write that fails (its row is there already) fails alone; those before and after it in
// the group are kept, share one transaction, and are told so only once it committed.
TEST_F(PostgresGroup, AFailingWriteFailsAlone) {
    scratch_->value("INSERT INTO probe(id) VALUES (1)");
    auto held = occupyGroups();
    std::vector<std::future<Told>> group;
    const std::vector<std::int64_t> ids{100, 101, 1, 103, 104};  // 1 is there already
    for (std::int64_t id : ids) group.push_back(write(id));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (auto& f : group)
        EXPECT_EQ(f.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout)
            << "told before its group ran";
    release(kHeld);
    for (auto& f : held) EXPECT_TRUE(f.get().durable);
    std::vector<Told> told;
    for (auto& f : group) told.push_back(f.get());
    for (size_t k = 0; k < ids.size(); ++k) {
        const bool failing = ids[k] == 1;
        EXPECT_EQ(told[k].durable, !failing) << ids[k];
        if (!failing) {
            EXPECT_EQ(stored(ids[k]), 1) << ids[k];
        }
    }
    EXPECT_EQ(told[0].value, told[4].value) << "the writes queued together were not one group";
    EXPECT_EQ(told[1].value, told[3].value);
}

// The connection of a group is cut while the group runs: every write in it is told it
// failed, none of it is kept, and the next writes go on a connection opened anew.
TEST_F(PostgresGroup, LostConnectionFailsTheWholeGroup) {
    auto held = occupyGroups();
    hold(kStall);
    std::vector<std::future<Told>> group;
    group.push_back(write(200));
    group.push_back(write(201, {{"SELECT pg_advisory_xact_lock(?)", {kStall}}}));
    group.push_back(write(202));
    release(kHeld);
    for (auto& f : held) EXPECT_TRUE(f.get().durable);
    untilWaiting(kStall, 1);
    scratch_->value("SELECT pg_terminate_backend(pid) " + waiters(kStall));
    for (auto& f : group) EXPECT_FALSE(f.get().durable) << "a lost group was acknowledged";
    release(kStall);
    for (std::int64_t id : {200, 201, 202}) EXPECT_EQ(stored(id), 0) << id;
    EXPECT_TRUE(write(203, {}, true).get().durable);
    EXPECT_EQ(stored(203), 1);
}

// Two instances' groups lock in opposite orders, so that the server ends one write of one
// of them for a deadlock: that write goes again in a later group, after the group that held
// what it waited for has committed, and no write fails.
TEST_F(PostgresGroup, AWriteUndoneForADeadlockGoesAgain) {
    wisp::service::ServiceSettings s;
    s.databaseUrl = scratch_->url();
    other_ = Database::open(s);
    auto held = occupyGroups(*db_, 1000, 0);
    auto heldToo = occupyGroups(*other_, 2000, PostgresDatabase::kGroups);
    constexpr std::int64_t kFirst = 5151, kSecond = 5252;
    auto lock = [](std::int64_t key) { return Query{"SELECT pg_advisory_xact_lock(?)", {key}}; };
    const Query pause{"SELECT pg_sleep(0.2)", {}};
    std::vector<std::future<Told>> group;
    group.push_back(write(*db_, 300, {lock(kFirst), pause}, false));
    group.push_back(write(*db_, 301, {lock(kSecond)}, false));
    group.push_back(write(*other_, 400, {lock(kSecond), pause}, false));
    group.push_back(write(*other_, 401, {lock(kFirst)}, false));
    release(kHeld);
    for (auto* f : {&held, &heldToo})
        for (auto& h : *f) EXPECT_TRUE(h.get().durable);
    for (auto& f : group) EXPECT_TRUE(f.get().durable);
    for (std::int64_t id : {300, 301, 400, 401}) EXPECT_EQ(stored(id), 1) << id;
}
