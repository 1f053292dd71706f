/*
 * Exercises the store's rules one at a time: grants, transfers, table stakes, hands, rewards,
 * PINs, contests and account deletion. Tests act through the store's calls and then compare
 * balances, refusals and, where chips moved, the ledger proof. Some close and reopen the file to
 * show what survives a restart. Others go to the file directly, with raw SQL or through
 * LedgerCheck and StakeHistory, to see what is stored apart from the open store.
 */
#include "server/store/Store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <sstream>

#include "server/LedgerCheck.h"
#include "server/StakeHistory.h"
#include "server/store/Migrations.h"
#include "tests/server/store/StoreFixture.h"

namespace server::store::test {
namespace {

using StoreTest = StoreFixture;

// Runs raw SQL on the file behind the store's back, as a tampering operator would.
void Tamper(const std::filesystem::path& file, const char* sql) {
  // Uses a connection of its own. The ASSERTs leave only this helper, so the calling test goes on
  // after a failure here.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST_F(StoreTest, NewAccountIsGrantedOnceAndTheGrantIsItsLedger) {
  const auto a = Make("alice");
  EXPECT_EQ(a.balance, kGrant);
  EXPECT_EQ(a.displayName, "Player " + std::to_string(a.id));
  // Asking again for a known name returns the same account and adds no second grant, as the
  // unchanged balance shows.
  EXPECT_EQ(store_->EnsureAccount("alice")->id, a.id);
  EXPECT_EQ(Balance(a.id), kGrant);
  const auto report = ExpectLedgerOk();
  EXPECT_NE(report.find("source grant: created 1000"), std::string::npos) << report;
  EXPECT_EQ(store_->ChipsInCirculation(), kGrant);
}

TEST_F(StoreTest, ReopeningKeepsEverythingAndTheSchemaVersion) {
  const auto a = Make("alice");
  const auto b = Make("bob");
  ASSERT_TRUE(store_->RequestTransfer(a.id, b.id, 300).ok);
  // The old store is closed first, so what is read next comes from the file and not from a live
  // object.
  store_.reset();
  store_ = OpenStore();
  ASSERT_TRUE(store_);
  // The 300 stay held across the restart: they are neither lost nor returned while the request
  // waits.
  EXPECT_EQ(Balance(a.id), kGrant - 300);
  ASSERT_EQ(store_->PendingTransfersOf(b.id).size(), 1u);
  ExpectLedgerOk();
}

TEST_F(StoreTest, FilesAndTheirFolderAreOwnerOnlyFromTheStartAndAfterARestart) {
  const mode_t previousMask = ::umask(022);  // what would leave files readable by everyone
  const auto folder = folder_ / "data";
  // The folder does not exist yet, so the store has to create it and its mode is the store's
  // doing; under this umask the usual default would be 0755.
  file_ = folder / "teenpatti.sqlite3";
  auto modeOf = [](const std::filesystem::path& path) -> int {
    // The mask keeps the special bits as well as the permissions, and -1 makes a missing file fail
    // the comparison.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
  };
  auto expectOwnerOnly = [&](const char* when) {
    EXPECT_EQ(modeOf(folder), 0700) << when;
    for (const char* suffix : {"", "-wal", "-shm"})
      EXPECT_EQ(modeOf(file_.string() + suffix), 0600) << when << " " << suffix;
  };
  store_ = OpenStore();
  ASSERT_TRUE(store_);
  // A write ensures that the -wal and -shm files are there to be checked.
  Make("alice");
  expectOwnerOnly("new");

  // Left readable by an older server: narrowed when the store opens.
  ::chmod(folder.c_str(), 0755);
  for (const char* suffix : {"", "-wal", "-shm"})
    ::chmod((file_.string() + suffix).c_str(), 0644);
  store_.reset();
  store_ = OpenStore();
  ASSERT_TRUE(store_);
  Make("bob");
  expectOwnerOnly("reopened");
  ::umask(previousMask);
}

TEST_F(StoreTest, AFileOfANewerSchemaIsRefused) {
  store_.reset();
  // 99 is far above the latest schema version, so opening must fail with a message instead of
  // running on tables it does not know.
  Tamper(file_, "PRAGMA user_version = 99");
  std::string error;
  EXPECT_FALSE(Store::Open(file_, Options(), error));
  EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

TEST_F(StoreTest, TransferHoldsChipsUntilAnsweredAndEachAnswerComesOnce) {
  const auto a = Make("alice");
  const auto b = Make("bob");
  const auto filed = store_->RequestTransfer(a.id, b.id, 400);
  ASSERT_TRUE(filed.ok) << filed.message;
  // Filing moves the chips out of the balance at once: 1000 becomes 600 with 400 held, so they
  // cannot be spent twice while bob decides.
  EXPECT_EQ(Balance(a.id), kGrant - 400);
  EXPECT_EQ(store_->FindAccount(a.id)->held, 400);
  const auto pending = store_->PendingTransfersOf(a.id);
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].sender, "alice");
  EXPECT_EQ(pending[0].receiver, "bob");
  EXPECT_EQ(pending[0].amount, 400);

  // Only the right party, and only once.
  EXPECT_FALSE(store_->AnswerTransfer(a.id, filed.id, TransferAnswer::kAccept).ok);
  // The sender may only cancel and the receiver may only accept or reject; a refused answer leaves
  // the request open, so the accept below still works.
  EXPECT_FALSE(store_->AnswerTransfer(a.id, filed.id, TransferAnswer::kReject).ok);
  EXPECT_FALSE(store_->AnswerTransfer(b.id, filed.id, TransferAnswer::kCancel).ok);
  ASSERT_TRUE(store_->AnswerTransfer(b.id, filed.id, TransferAnswer::kAccept).ok);
  const auto again = store_->AnswerTransfer(b.id, filed.id, TransferAnswer::kAccept);
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.message, "This request was already accepted.");
  // An accepted request cannot be cancelled either, or alice would get back chips that bob already
  // has.
  EXPECT_FALSE(store_->AnswerTransfer(a.id, filed.id, TransferAnswer::kCancel).ok);
  EXPECT_EQ(Balance(a.id), kGrant - 400);
  EXPECT_EQ(Balance(b.id), kGrant + 400);
  EXPECT_TRUE(store_->PendingTransfersOf(b.id).empty());
  // No request has this id, so the answer is refused.
  EXPECT_FALSE(store_->AnswerTransfer(b.id, 9999, TransferAnswer::kAccept).ok);
  ExpectLedgerOk();
}

TEST_F(StoreTest, RejectAndCancelGiveTheChipsBack) {
  const auto a = Make("alice");
  const auto b = Make("bob");
  const auto first = store_->RequestTransfer(a.id, b.id, 100);
  const auto second = store_->RequestTransfer(a.id, b.id, 200);
  ASSERT_TRUE(first.ok && second.ok);
  // Both holds count together: 1000 - 100 - 200 leaves 700. The reject then returns 100 and the
  // cancel 200.
  EXPECT_EQ(Balance(a.id), kGrant - 300);
  EXPECT_TRUE(store_->AnswerTransfer(b.id, first.id, TransferAnswer::kReject).ok);
  EXPECT_TRUE(store_->AnswerTransfer(a.id, second.id, TransferAnswer::kCancel).ok);
  EXPECT_EQ(Balance(a.id), kGrant);
  EXPECT_EQ(Balance(b.id), kGrant);
  ExpectLedgerOk();
}

TEST_F(StoreTest, RefusedTransfersChangeNothing) {
  const auto a = Make("alice");
  const auto b = Make("bob");
  struct Case {
    AccountId from, to;
    std::int64_t amount;
    const char* message;
  };
  // Each case breaks one rule, and the exact text is compared because it tells which rule refused
  // it. The last asks for 1001 of 1000 chips, just past the limit.
  for (const Case& c :
       {Case{a.id, b.id, 0, "The amount must be more than zero."},
        Case{a.id, b.id, -5, "The amount must be more than zero."},
        Case{a.id, a.id, 10, "You cannot send chips to yourself."}, Case{a.id, 777, 10, "No such player."},
        Case{a.id, b.id, kGrant + 1, "Not enough chips: you hold 1000."}}) {
    const auto outcome = store_->RequestTransfer(c.from, c.to, c.amount);
    EXPECT_FALSE(outcome.ok) << c.amount;
    EXPECT_EQ(outcome.message, c.message);
  }
  EXPECT_EQ(Balance(a.id), kGrant);
  EXPECT_TRUE(store_->PendingTransfersOf(a.id).empty());
  ExpectLedgerOk();
}

TEST_F(StoreTest, ReceiverIsFoundByProfileIdOrNameInAnyCase) {
  const auto a = Make("xY7_abc");
  // The text of the id works as well as the name.
  EXPECT_EQ(store_->FindReceiver(std::to_string(a.id))->id, a.id);
  EXPECT_EQ(store_->FindReceiver("XY7_ABC")->id, a.id);
  EXPECT_EQ(store_->FindReceiver("xY7_abc")->id, a.id);
  EXPECT_FALSE(store_->FindReceiver("nobody"));
  // Account names are case-sensitive, so this is a second account and not the first one found
  // again.
  Make("Xy7_abc");  // now the upper-cased text names two accounts
  // With two names matching apart from case and neither exactly, no receiver is chosen, so chips
  // cannot go to the wrong one.
  EXPECT_FALSE(store_->FindReceiver("XY7_ABC"));
  // An exact match wins even while another name differs only in case.
  EXPECT_EQ(store_->FindReceiver("Xy7_abc")->name, "Xy7_abc");
}

TEST_F(StoreTest, HandSettlesAtomicallyOnceAndOnlyWithTheChipsStaked) {
  const auto a = Make("alice");
  const auto b = Make("bob");
  ASSERT_TRUE(store_->BuyIn(a.id, "t1", 600).ok);
  ASSERT_TRUE(store_->BuyIn(b.id, "t1", 500).ok);
  EXPECT_FALSE(store_->BuyIn(b.id, "t1", 501).ok);  // only 500 left
  EXPECT_EQ(Balance(a.id), 400);
  EXPECT_EQ(store_->FindAccount(a.id)->atTables, 600);

  // Each line is an account, what it put in, what it gets back and a contest id; the last number
  // is the rake. Here 400 go in and 400 come out, so alice goes from 600 to 400 and bob from 500
  // to 700.
  HandResult hand{"t1", 1, {{a.id, 200, 0, 0}, {b.id, 200, 400, 0}}, 0};
  ASSERT_TRUE(store_->SettleHand(hand).ok);
  EXPECT_FALSE(store_->SettleHand(hand).ok);  // at most once
  EXPECT_EQ(store_->StakeOf(a.id, "t1"), 400);
  EXPECT_EQ(store_->StakeOf(b.id, "t1"), 700);

  // Unbalanced, or paying more than the stake: refused whole.
  EXPECT_FALSE(store_->SettleHand({"t1", 2, {{a.id, 100, 0, 0}, {b.id, 0, 50, 0}}, 0}).ok);
  // This hand balances, but alice has only 400 at the table.
  EXPECT_FALSE(store_->SettleHand({"t1", 3, {{a.id, 401, 0, 0}, {b.id, 0, 401, 0}}, 0}).ok);
  // Negative amounts balance too, at -1 on both sides, so adding up the hand is not enough to
  // refuse them.
  EXPECT_FALSE(store_->SettleHand({"t1", 4, {{a.id, -1, 0, 0}, {b.id, 0, -1, 0}}, 0}).ok);
  EXPECT_EQ(store_->StakeOf(a.id, "t1"), 400);
  EXPECT_EQ(store_->StakeOf(b.id, "t1"), 700);
  // A refused hand id is not burnt.
  EXPECT_TRUE(store_->SettleHand({"t1", 3, {{a.id, 400, 0, 0}, {b.id, 0, 400, 0}}, 0}).ok);
  EXPECT_EQ(store_->StakeOf(a.id, "t1"), 0);
  ExpectLedgerOk();
}

// The stake after each hand at the tables an account sat at, also after hands it had no part in or broke
// even in, with buy-ins and cash-outs between them; `stakes` prints it from the file while the store is open.
TEST_F(StoreTest, TheStakeAfterEveryHandIsReadFromTheLedger) {
  const auto a = Make("alice");
  const auto b = Make("bob");
  ASSERT_TRUE(store_->BuyIn(a.id, "t1", 300).ok);
  ASSERT_TRUE(store_->BuyIn(b.id, "t1", 300).ok);
  ASSERT_TRUE(store_->BuyIn(b.id, "t2", 100).ok);
  ASSERT_TRUE(store_->SettleHand({"t1", 1, {{a.id, 50, 0, 0}, {b.id, 50, 100, 0}}, 0}).ok);
  ASSERT_TRUE(store_->SettleHand({"t2", 1, {{b.id, 20, 0, 0}, {0, 20, 40, 0}}, 0}).ok);    // not hers
  // Alice gets back the 30 she put in. The hand still needs an entry of its own, with her stake
  // unchanged at 250.
  ASSERT_TRUE(store_->SettleHand({"t1", 2, {{a.id, 30, 30, 0}, {b.id, 0, 0, 0}}, 0}).ok);  // even
  // A cash-out makes no entry; it shows in the next hand's stake: 250 - 100 - 10 + 60 = 200.
  ASSERT_TRUE(store_->CashOut(a.id, "t1", 100).ok);
  ASSERT_TRUE(store_->SettleHand({"t1", 3, {{a.id, 10, 60, 0}, {b.id, 50, 0, 0}}, 0}).ok);
  const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {{1, 250}, {2, 250}, {3, 200}};
  const auto after = store_->StakesAfterHands(a.id);
  ASSERT_EQ(after.size(), expected.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].tableKey, "t1");
    EXPECT_EQ(after[i].handId, expected[i].first);
    EXPECT_EQ(after[i].stake, expected[i].second);
  }
  // Three hands at t1 and one at t2. Hand 2 at t1 counts although bob put in and got nothing.
  EXPECT_EQ(store_->StakesAfterHands(b.id).size(), 4u);  // both tables
  EXPECT_TRUE(store_->StakesAfterHands(Make("carol").id).empty());

  std::ostringstream out, err;
  // The exit code is 0 on success, 1 for an unknown account and 2 when there is no store file.
  EXPECT_EQ(StakeHistory::Run(file_, "alice", out, err), 0) << err.str();
  EXPECT_EQ(out.str(), "t1 hand 1 stake 250\nt1 hand 2 stake 250\nt1 hand 3 stake 200\n");
  std::ostringstream byId;
  // The account may also be given by its id, with the same output.
  EXPECT_EQ(StakeHistory::Run(file_, std::to_string(a.id), byId, err), 0);
  EXPECT_EQ(byId.str(), out.str());
  std::ostringstream none, why;
  EXPECT_EQ(StakeHistory::Run(file_, "nobody", none, why), 1);
  EXPECT_EQ(why.str(), "stakes: no account \"nobody\"\n");
  EXPECT_EQ(StakeHistory::Run(folder_ / "missing.sqlite3", "alice", none, why), 2);
}

TEST_F(StoreTest, LeavingMidHandKeepsWhatWasBetForTheSettlement) {
  const auto a = Make("alice");
  const auto b = Make("bob");
  ASSERT_TRUE(store_->BuyIn(a.id, "t1", 1000).ok);
  ASSERT_TRUE(store_->BuyIn(b.id, "t1", 1000).ok);
  // Alice leaves having bet 300 in hand 7; the table hands her the other 700 at once.
  ASSERT_TRUE(store_->CashOut(a.id, "t1", 700).ok);
  // Of the 1000 brought, 300 remain for the hand still running, so 301 is too much.
  EXPECT_FALSE(store_->CashOut(a.id, "t1", 301).ok);
  EXPECT_EQ(Balance(a.id), 700);
  // Alice has left the table, yet her bet is settled from what stayed behind. Bob gets 1000 - 100
  // + 400 = 1300.
  ASSERT_TRUE(store_->SettleHand({"t1", 7, {{a.id, 300, 0, 0}, {b.id, 100, 400, 0}}, 0}).ok);
  EXPECT_EQ(store_->StakeOf(a.id, "t1"), 0);
  EXPECT_EQ(store_->FindAccount(a.id)->atTables, 0);
  // The difference covers the whole visit: 700 taken home against 1000 brought. It includes the
  // hand that ended after she left.
  EXPECT_EQ(store_->TakeLastGameDiff(a.id), -300);
  EXPECT_EQ(store_->TakeLastGameDiff(a.id), 0);  // reported once
  ASSERT_TRUE(store_->CashOut(b.id, "t1", 1300).ok);
  EXPECT_EQ(store_->TakeLastGameDiff(b.id), 300);
  EXPECT_EQ(Balance(b.id), 1300);
  ExpectLedgerOk();
}

TEST_F(StoreTest, BotsAndRakeAreNamedSourcesAndStakesReturnAfterARestart) {
  const auto a = Make("alice");
  ASSERT_TRUE(store_->BuyIn(a.id, "t9", 800).ok);
  // A bot wins 100 of alice's chips, the house keeps 10 of the pot.
  ASSERT_TRUE(store_->SettleHand({"t9", 1, {{a.id, 200, 0, 0}, {0, 100, 290, 0}}, 10}).ok);
  // The pot is 300: 200 from alice and 100 from the bot, account 0. The bot takes 290 and the rake
  // 10, so the bot side gains 190 and alice's stake falls from 800 to 600.
  EXPECT_EQ(store_->StakeOf(a.id, "t9"), 600);
  auto report = ExpectLedgerOk();
  // Chips that go to a bot or to the rake leave circulation, and the report names where they went:
  // 190 + 10 are the 200 alice lost.
  EXPECT_NE(report.find("source bots: destroyed 190"), std::string::npos) << report;
  EXPECT_NE(report.find("source rake: destroyed 10"), std::string::npos) << report;

  store_.reset();
  store_ = OpenStore();
  // The result counts the stakes sent home: one now and none on the second call, so running it
  // again pays nothing twice.
  EXPECT_EQ(store_->ReturnAllStakes(), 1);
  // 200 never left her balance and 600 come back from the table.
  EXPECT_EQ(Balance(a.id), 800);
  EXPECT_EQ(store_->FindAccount(a.id)->atTables, 0);
  EXPECT_EQ(store_->TakeLastGameDiff(a.id), -200);
  EXPECT_EQ(store_->ReturnAllStakes(), 0);
  ExpectLedgerOk();
}

TEST_F(StoreTest, DailyBonusOncePerLocalDayWithAStreak) {
  const auto a = Make("alice");
  const std::vector<std::int64_t> schedule = {100, 200, 300};
  const std::int64_t ist = 19800;  // UTC+5:30: kStart is 17:30 local
  auto first = store_->ClaimDailyBonus(a.id, schedule, ist);
  EXPECT_TRUE(first.credited);
  EXPECT_EQ(first.bonus, 100);
  EXPECT_EQ(first.currentDay, 1);
  EXPECT_FALSE(store_->ClaimDailyBonus(a.id, schedule, ist).credited);
  now_ += 6 * 3600;  // 23:30 local: still the same day
  EXPECT_FALSE(store_->ClaimDailyBonus(a.id, schedule, ist).credited);
  // Only seven hours after the first claim: what counts is the local date, not a full 24 hours.
  now_ += 3600;  // 00:30 local, the next day
  auto second = store_->ClaimDailyBonus(a.id, schedule, ist);
  EXPECT_TRUE(second.credited);
  EXPECT_EQ(second.currentDay, 2);
  EXPECT_EQ(second.bonus, 200);
  now_ += 86400;
  EXPECT_EQ(store_->ClaimDailyBonus(a.id, schedule, ist).currentDay, 3);
  now_ += 86400;
  EXPECT_EQ(store_->ClaimDailyBonus(a.id, schedule, ist).currentDay, 1);  // the schedule starts over
  now_ += 3 * 86400;                                                      // days missed: back to day 1
  auto late = store_->ClaimDailyBonus(a.id, schedule, ist);
  EXPECT_TRUE(late.credited);
  // The previous claim was also day 1, so an unbroken streak would give 2 here; the gap is what
  // resets it.
  EXPECT_EQ(late.currentDay, 1);
  EXPECT_EQ(Balance(a.id), kGrant + 100 + 200 + 300 + 100 + 100);
  ExpectLedgerOk();
}

TEST_F(StoreTest, DailyBonusCannotBeClaimedTwiceByMovingTheZone) {
  const auto a = Make("alice");
  const std::vector<std::int64_t> schedule = {100, 200};
  // Noon UTC is midnight at UTC-12, the very start of a local day, while at UTC+14 it is already
  // 02:00 on the next date.
  ASSERT_TRUE(store_->ClaimDailyBonus(a.id, schedule, -12 * 3600).credited);  // 00:00 local
  // The same moment is already the next day at UTC+14, but not in the zone of the claim.
  EXPECT_FALSE(store_->ClaimDailyBonus(a.id, schedule, 14 * 3600).credited);
  // A full day later the date has also changed in the zone of the first claim, so the new zone is
  // accepted.
  now_ += 24 * 3600;
  EXPECT_TRUE(store_->ClaimDailyBonus(a.id, schedule, 14 * 3600).credited);
}

TEST_F(StoreTest, VideosPayUpToTheDailyCount) {
  const auto a = Make("alice");
  // The arguments after the account are the day, the daily limit, the reward and whether a video
  // was watched. With false it only reports the state and pays nothing.
  auto status = store_->Video(a.id, 100, 2, 50, false);
  EXPECT_EQ(status.reward, 0);
  EXPECT_EQ(status.remaining, 2);
  EXPECT_EQ(store_->Video(a.id, 100, 2, 50, true).reward, 50);
  auto last = store_->Video(a.id, 100, 2, 50, true);
  EXPECT_EQ(last.reward, 50);
  EXPECT_EQ(last.remaining, 0);
  EXPECT_EQ(last.balance, kGrant + 100);
  // The third video of the day is over the limit of 2 and pays 0.
  EXPECT_EQ(store_->Video(a.id, 100, 2, 50, true).reward, 0);
  // The day comes from the caller, not from the store's clock, which has not moved; a new number
  // starts a new count.
  EXPECT_EQ(store_->Video(a.id, 101, 2, 50, true).reward, 50);  // a new day
  ExpectLedgerOk();
}

TEST_F(StoreTest, PinIsSetFirstThenCheckedWithALockOut) {
  const auto a = Make("alice");
  // The first PIN given to an account without one becomes its PIN.
  EXPECT_EQ(store_->CheckPin(a.id, 4321).status, PinStatus::kFirstSet);
  EXPECT_TRUE(store_->FindAccount(a.id)->hasPin);
  EXPECT_EQ(store_->CheckPin(a.id, 4321).status, PinStatus::kOk);
  // Values out of range are refused as invalid and use up no attempt: the first wrong PIN below
  // still leaves 4.
  EXPECT_EQ(store_->CheckPin(a.id, -1).status, PinStatus::kInvalid);
  EXPECT_EQ(store_->CheckPin(a.id, 100000000).status, PinStatus::kInvalid);
  for (int left = 4; left >= 1; --left) {
    const auto wrong = store_->CheckPin(a.id, 1111);
    EXPECT_EQ(wrong.status, PinStatus::kWrong);
    EXPECT_EQ(wrong.attemptsLeft, left);
  }
  // The fifth wrong PIN in a row locks the account, so no further guess is checked.
  EXPECT_EQ(store_->CheckPin(a.id, 1111).status, PinStatus::kLocked);
  EXPECT_EQ(store_->CheckPin(a.id, 4321).status, PinStatus::kLocked);  // even the right one, while locked
  // One second past the 15-minute lock.
  now_ += 15 * 60 + 1;
  EXPECT_EQ(store_->CheckPin(a.id, 4321).status, PinStatus::kOk);
  // The PIN is stored hashed, never as its digits.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT pin_hash FROM accounts", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  // The text belongs to the statement, so it is copied before the statement is finalized.
  const std::string hash = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  // rfind from position 0 matches only at the start, so this tests the prefix that names the hash
  // scheme.
  EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u);
  EXPECT_EQ(hash.find("4321"), std::string::npos);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST_F(StoreTest, ContestScoresRankAndPrizesArePaidOnce) {
  const auto a = Make("alice");
  const auto b = Make("bob");
  const auto c = Make("carol");
  for (const auto& acc : {a, b, c})
    ASSERT_TRUE(store_->BuyIn(acc.id, "t1", 500).ok);
  // The fourth number puts a line in contest 5. Alice scores 300 - 100 = 200 and bob -100; carol's
  // 0 keeps her line out of the ranking.
  ASSERT_TRUE(
      store_->SettleHand({"t1", 1, {{a.id, 100, 300, 5}, {b.id, 100, 0, 5}, {c.id, 100, 0, 0}}, 0}).ok);
  const auto standings = store_->Standings(5, 10);
  ASSERT_EQ(standings.size(), 2u);  // carol played outside the contest
  EXPECT_EQ(standings[0].account, a.id);
  EXPECT_EQ(standings[0].score, 200);
  EXPECT_EQ(standings[1].rank, 2);
  EXPECT_EQ(store_->StandingOf(5, b.id)->rank, 2);
  EXPECT_FALSE(store_->StandingOf(5, c.id));

  // Prizes go by rank, 700 to the first and 300 to the second; the second call for the same
  // contest is refused and pays nothing.
  EXPECT_TRUE(store_->AwardContest(5, {700, 300}));
  EXPECT_FALSE(store_->AwardContest(5, {700, 300}));
  // Prizes go to the balance, which stood at 500 after the buy-in, and not to the stake at the
  // table.
  EXPECT_EQ(Balance(a.id), 500 + 700);
  EXPECT_EQ(Balance(b.id), 500 + 300);
  // Taking a prize marks it as announced, so the next call finds none.
  const auto prize = store_->TakeUnannouncedPrize(a.id);
  ASSERT_TRUE(prize);
  EXPECT_EQ(prize->rank, 1);
  EXPECT_EQ(prize->amount, 700);
  EXPECT_FALSE(store_->TakeUnannouncedPrize(a.id));
  EXPECT_FALSE(store_->TakeUnannouncedPrize(c.id));
  ExpectLedgerOk();
}

TEST_F(StoreTest, DeletingAnAccountUndoesItsTransfersAndMergesItsChips) {
  const auto heir = Make("heir");
  const auto old = Make("old");
  const auto other = Make("other");
  // The old account has one open request in each direction, and both must be undone before its
  // chips can move.
  const auto sent = store_->RequestTransfer(old.id, other.id, 100);
  const auto received = store_->RequestTransfer(other.id, old.id, 50);
  ASSERT_TRUE(sent.ok && received.ok);
  ASSERT_TRUE(store_->BuyIn(old.id, "t1", 10).ok);
  EXPECT_FALSE(store_->DeleteAccount(old.id, heir.id).ok);  // still at a table
  ASSERT_TRUE(store_->CashOut(old.id, "t1", 10).ok);
  // An account cannot be its own heir.
  EXPECT_FALSE(store_->DeleteAccount(heir.id, heir.id).ok);
  const auto merged = store_->DeleteAccount(old.id, heir.id);
  ASSERT_TRUE(merged.ok) << merged.message;
  // The 100 sent return to the old account first, so its full 1000 reach the heir; the 50 it was
  // offered go back to their sender.
  EXPECT_EQ(Balance(heir.id), 2 * kGrant);
  EXPECT_EQ(Balance(other.id), kGrant);
  EXPECT_FALSE(store_->FindAccount("old"));
  // The name stays taken after the deletion; otherwise deleting and signing up again would create
  // 1000 chips each time.
  EXPECT_FALSE(store_->EnsureAccount("old"));  // no second grant for a deleted name
  EXPECT_TRUE(store_->PendingTransfersOf(other.id).empty());
  ExpectLedgerOk();
}

TEST_F(StoreTest, TipsAreANamedSinkAndNeedTheChips) {
  const auto a = Make("alice");
  EXPECT_TRUE(store_->Tip(a.id, 10).ok);
  // After the first tip 990 are left, so a tip of 1000 is refused, as is one of zero.
  EXPECT_FALSE(store_->Tip(a.id, kGrant).ok);
  EXPECT_FALSE(store_->Tip(a.id, 0).ok);
  EXPECT_EQ(Balance(a.id), kGrant - 10);
  const auto report = ExpectLedgerOk();
  EXPECT_NE(report.find("source tip: destroyed 10"), std::string::npos) << report;
}

TEST_F(StoreTest, CheckLedgerReadsBesideALiveStoreAndChangesNothing) {
  const auto a = Make("alice");
  const auto b = Make("bob");
  ASSERT_TRUE(store_->RequestTransfer(a.id, b.id, 100).ok);
  std::ostringstream out, err;
  // The check opens the file itself while store_ still has it open. The 100 chips held for the
  // transfer count as in circulation, hence 2000.
  EXPECT_EQ(LedgerCheck::Run(file_, out, err), 0) << out.str() << err.str();
  EXPECT_NE(out.str().find("chips in circulation: 2000"), std::string::npos) << out.str();
  // The live store goes on writing.
  EXPECT_TRUE(store_->AnswerTransfer(b.id, 1, TransferAnswer::kAccept).ok);
  ExpectLedgerOk();
}

TEST_F(StoreTest, CheckLedgerFindsEveryKindOfTampering) {
  const auto a = Make("alice");
  const auto b = Make("bob");
  ASSERT_TRUE(store_->RequestTransfer(a.id, b.id, 100).ok);
  ASSERT_TRUE(store_->BuyIn(b.id, "t1", 100).ok);
  // Closing the store brings everything into the main file, the only one copied below.
  store_.reset();
  std::ostringstream out, err;
  // The untouched file must pass first, so that each later finding comes from the tampering alone.
  ASSERT_EQ(LedgerCheck::Run(file_, out, err), 0) << out.str() << err.str();

  struct Case {
    const char* sql;
    const char* finding;
  };
  // Each statement breaks a different link: a balance against its ledger rows, a stake, a held
  // transfer, the list of known sources, and a movement that loses one of its rows.
  for (const Case& c :
       {Case{"UPDATE accounts SET balance = balance + 5 WHERE name = 'alice'", "its ledger sums to"},
        Case{"UPDATE stakes SET amount = 90", "at table t1"},
        Case{"UPDATE transfers SET amount = 99", "transfer 1 holds 99"},
        Case{"UPDATE ledger SET holder_ref = 'gift' WHERE holder = 'source'", "unknown source"},
        Case{"DELETE FROM ledger WHERE id = (SELECT MAX(id) FROM ledger)", "from nothing"}}) {
    const auto copy = folder_ / "copy.sqlite3";
    // Every case starts from a new copy of the good file, so the damage of one cannot show up in
    // the next.
    std::filesystem::copy_file(file_, copy, std::filesystem::copy_options::overwrite_existing);
    Tamper(copy, c.sql);
    std::ostringstream report, errors;
    EXPECT_EQ(LedgerCheck::Run(copy, report, errors), 1) << c.sql;
    EXPECT_NE(report.str().find(c.finding), std::string::npos) << c.sql << "\n" << report.str();
    EXPECT_NE(report.str().find("ledger INCONSISTENT"), std::string::npos);
  }
  std::ostringstream none, noneErr;
  // A missing store gives 2, which a caller can tell from 1 for a store whose ledger is wrong.
  EXPECT_EQ(LedgerCheck::Run(folder_ / "missing.sqlite3", none, noneErr), 2);
  EXPECT_NE(noneErr.str().find("no store"), std::string::npos);
}

}  // namespace
}  // namespace server::store::test
