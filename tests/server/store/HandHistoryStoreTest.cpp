// The hand history in the real store file: written with the hand's chips or not at all, read newest
// first per player and per table, and kept across the schema step that added it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "server/store/Migrations.h"
#include "tests/server/store/StoreFixture.h"

namespace server::store::test {
namespace {

class HandHistoryStoreTest : public StoreFixture {
 protected:
  // A hand at `table` between the two accounts: the first wins the second's boot.
  Outcome Play(const std::string& table, std::int64_t handId, AccountId winner, AccountId loser) {
    HandResult hand;
    hand.tableKey = table;
    hand.handId = handId;
    hand.lines = {{winner, 100, 200, 0}, {loser, 100, 0, 0}};
    HandHistoryEntry history;
    history.tableKey = table;
    history.tableName = "Table " + table;
    history.handId = handId;
    history.accounts = {winner, loser};
    history.record = "{\"hand\":" + std::to_string(handId) + "}";
    return store_->SettleHand(hand, &history);
  }
  static void Exec(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
};

TEST_F(HandHistoryStoreTest, HandsAreKeptWithTheirChipsAndReadNewestFirst) {
  const auto a = Make("alice");
  const auto b = Make("bob");
  const auto c = Make("chen");
  for (const auto& [who, table] : {std::pair{a, "t1"}, std::pair{b, "t1"}, std::pair{c, "t2"}})
    ASSERT_TRUE(store_->BuyIn(who.id, table, 500).ok);
  ASSERT_TRUE(Play("t1", 1, a.id, b.id).ok);
  ASSERT_TRUE(Play("t1", 2, b.id, a.id).ok);
  // A hand booked twice is refused, and so is its second history entry.
  EXPECT_FALSE(Play("t1", 2, b.id, a.id).ok);
  // A hand that cannot be booked (chen holds nothing at t1) leaves no history either.
  EXPECT_FALSE(Play("t1", 3, a.id, c.id).ok);

  const auto alices = store_->HandsOfAccount(a.id, 50);
  ASSERT_EQ(alices.size(), 2u);
  EXPECT_EQ(alices[0].handId, 2);
  EXPECT_EQ(alices[1].handId, 1);
  EXPECT_EQ(alices[0].tableName, "Table t1");
  EXPECT_EQ(alices[0].finishedAt, kStart);
  EXPECT_EQ(alices[0].accounts, (std::vector<AccountId>{a.id, b.id}));
  EXPECT_EQ(alices[0].record, "{\"hand\":2}");
  EXPECT_TRUE(store_->HandsOfAccount(c.id, 50).empty());
  EXPECT_EQ(store_->HandsOfAccount(a.id, 1).size(), 1u);
  // A table by its key or its name.
  EXPECT_EQ(store_->HandsAtTable("t1", 50).size(), 2u);
  EXPECT_EQ(store_->HandsAtTable("Table t1", 50).size(), 2u);
  EXPECT_TRUE(store_->HandsAtTable("t2", 50).empty());
  // The name is only ever bound, never part of the statement.
  EXPECT_TRUE(store_->HandsAtTable("t1' OR '1'='1", 50).empty());
  ASSERT_TRUE(store_->FindHand(alices[1].id));
  EXPECT_EQ(store_->FindHand(alices[1].id)->handId, 1);
  EXPECT_FALSE(store_->FindHand(999));
  ExpectLedgerOk();
}

TEST_F(HandHistoryStoreTest, AStoreOfTheVersionBeforeGainsTheHistoryAndKeepsItsAccounts) {
  const auto a = Make("alice");
  store_.reset();
  Exec(file_, "DROP TABLE hand_players; DROP TABLE hand_history; PRAGMA user_version = 3;");
  store_ = OpenStore();
  ASSERT_TRUE(store_);
  EXPECT_EQ(Balance(a.id), kGrant);
  const auto b = Make("bob");
  ASSERT_TRUE(store_->BuyIn(a.id, "t1", 500).ok);
  ASSERT_TRUE(store_->BuyIn(b.id, "t1", 500).ok);
  ASSERT_TRUE(Play("t1", 1, a.id, b.id).ok);
  EXPECT_EQ(store_->HandsOfAccount(b.id, 50).size(), 1u);
  EXPECT_EQ(Migrations::LatestVersion(), 4);
}

}  // namespace
}  // namespace server::store::test
