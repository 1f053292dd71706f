// Threads racing on one store (and on two connections to one file) leave the ledger whole.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "server/store/Store.h"
#include "tests/server/store/StoreFixture.h"

namespace server::store::test {
namespace {

using StoreRaceTest = StoreFixture;

// Filing 40 transfers of 10 takes 400 of alice's 1000, so no request fails for lack of chips and
// each failed accept is down to the race.
TEST_F(StoreRaceTest, TwoAcceptsOfOneTransferPayOnce) {
  const auto a = Make("alice");
  const auto b = Make("bob");
  // The second racer uses its own connection, so SQLite's locking is in the race too.
  auto second = OpenStore();
  ASSERT_TRUE(second);
  constexpr int kTransfers = 40;
  for (int i = 0; i < kTransfers; ++i) {
    const auto filed = store_->RequestTransfer(a.id, b.id, 10);
    ASSERT_TRUE(filed.ok);
    std::atomic<int> accepted{0};
    std::atomic<bool> go{false};
    // Both threads spin on go, so neither gets a head start while the other is still being
    // created.
    auto racer = [&](Store& s) {
      while (!go.load())
        std::this_thread::yield();
      if (s.AnswerTransfer(b.id, filed.id, TransferAnswer::kAccept).ok) ++accepted;
    };
    std::thread one(racer, std::ref(*store_));
    std::thread two(racer, std::ref(*second));
    go = true;
    one.join();
    two.join();
    // Checked in every round: over the whole run, one transfer paid twice and another not at all
    // would cancel out.
    ASSERT_EQ(accepted.load(), 1) << "transfer " << filed.id;
  }
  EXPECT_EQ(Balance(b.id), kGrant + 10 * kTransfers);
  EXPECT_EQ(Balance(a.id), kGrant - 10 * kTransfers);
  ExpectLedgerOk();
}

TEST_F(StoreRaceTest, AcceptAndCancelRaceEndsOneWay) {
  const auto a = Make("alice");
  const auto b = Make("bob");
  int accepted = 0, cancelled = 0;
  for (int i = 0; i < 30; ++i) {
    const auto filed = store_->RequestTransfer(a.id, b.id, 5);
    ASSERT_TRUE(filed.ok);
    std::atomic<bool> go{false};
    // Plain bools are enough, since each is written by one thread and read only after the joins.
    bool accept = false, cancel = false;
    std::thread receiver([&] {
      while (!go.load())
        std::this_thread::yield();
      accept = store_->AnswerTransfer(b.id, filed.id, TransferAnswer::kAccept).ok;
    });
    std::thread sender([&] {
      while (!go.load())
        std::this_thread::yield();
      cancel = store_->AnswerTransfer(a.id, filed.id, TransferAnswer::kCancel).ok;
    });
    go = true;
    receiver.join();
    sender.join();
    // Exactly one of the two must win; both succeeding or both failing makes the values equal.
    ASSERT_NE(accept, cancel);
    accepted += accept;
    cancelled += cancel;
  }
  EXPECT_EQ(accepted + cancelled, 30) << "each race ends one way";
  EXPECT_EQ(Balance(b.id), kGrant + 5 * accepted);
  // A cancelled transfer gives its 5 back, so only accepted ones cost alice: with 12 accepted she
  // ends at 940 and bob at 1060.
  EXPECT_EQ(Balance(a.id), kGrant - 5 * accepted);
  ExpectLedgerOk();
}

// Alice's 1000 chips face up to 1400 of transfers and 1000 of buy-ins, so some of both kinds of
// request may be refused, and the final sums count only those that succeeded.
TEST_F(StoreRaceTest, TransfersAndTableBetsOnOneBalanceNeverOverdraw) {
  const auto a = Make("alice");
  const auto b = Make("bob");
  const auto c = Make("carol");
  auto tableConnection = OpenStore();
  ASSERT_TRUE(tableConnection);
  std::atomic<bool> go{false};
  std::atomic<int> transfers{0}, buyIns{0};
  // Alice both sends chips away and brings them to a table where she loses hands to carol.
  std::thread sending([&] {
    while (!go.load())
      std::this_thread::yield();
    for (int i = 0; i < 200; ++i) {
      if (store_->RequestTransfer(a.id, b.id, 7).ok) ++transfers;
    }
  });
  std::thread playing([&] {
    while (!go.load())
      std::this_thread::yield();
    Store& s = *tableConnection;
    ASSERT_TRUE(s.BuyIn(c.id, "t1", 500).ok);
    for (int hand = 1; hand <= 200; ++hand) {
      // A refused buy-in means alice has nothing to bet, so this hand number is skipped.
      if (!s.BuyIn(a.id, "t1", 5).ok) continue;
      ++buyIns;
      // Alice bets the 5 she just brought and loses it to carol, so her stake is back at 0 after
      // each hand.
      ASSERT_TRUE(s.SettleHand({"t1", hand, {{a.id, 5, 0, 0}, {c.id, 5, 10, 0}}, 0}).ok);
    }
  });
  go = true;
  sending.join();
  playing.join();
  const auto alice = store_->FindAccount(a.id);
  ASSERT_TRUE(alice);
  EXPECT_GE(alice->balance, 0);
  // Held chips are still alice's; only lost buy-ins leave her. With 100 transfers and 60 buy-ins
  // she has 700 held and 0 in balance, together 1000 - 300.
  EXPECT_EQ(alice->balance + alice->held, kGrant - 5 * buyIns.load());
  EXPECT_EQ(alice->held, 7 * transfers.load());
  EXPECT_EQ(store_->ChipsInCirculation(), 3 * kGrant);
  ExpectLedgerOk();
}

// Six players form a ring, each sending to the next, while tips, bonuses and videos also write to
// the same ledger.
TEST_F(StoreRaceTest, ManyThreadsOnTheLedgerKeepItExact) {
  constexpr int kPlayers = 6;
  std::vector<Account> players;
  for (int i = 0; i < kPlayers; ++i)
    players.push_back(Make("p" + std::to_string(i)));
  std::vector<std::thread> threads;
  for (int t = 0; t < kPlayers; ++t) {
    // t is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&, t] {
      const auto me = players[static_cast<std::size_t>(t)];
      const auto next = players[static_cast<std::size_t>((t + 1) % kPlayers)];
      for (int i = 0; i < 40; ++i) {
        const auto filed = store_->RequestTransfer(me.id, next.id, 3);
        store_->Tip(me.id, 1);
        store_->ClaimDailyBonus(me.id, {10}, 0);
        store_->Video(me.id, 1, 3, 2, true);
        // Answer whatever is waiting for me.
        for (const auto& p : store_->PendingTransfersOf(me.id)) {
          if (p.receiver == me.name)
            store_->AnswerTransfer(me.id, p.id, i % 2 ? TransferAnswer::kAccept : TransferAnswer::kReject);
        }
        // The neighbour may have answered already, so this cancel may fail; its result does not
        // matter here.
        if (filed.ok && i % 5 == 0) store_->AnswerTransfer(me.id, filed.id, TransferAnswer::kCancel);
      }
    });
  }
  for (auto& t : threads)
    t.join();
  // Final balances depend on how the threads interleave, so only their sign and the ledger are
  // checked.
  for (const auto& p : players)
    EXPECT_GE(Balance(p.id), 0);
  ExpectLedgerOk();
}

}  // namespace
}  // namespace server::store::test
