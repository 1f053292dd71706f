// The rules engine's own events, booked through the ledger into a real store, keep the store's stakes
// equal to the chips the table shows and the ledger whole.

#include "server/lobby/TableLedger.h"

#include <gtest/gtest.h>

#include <sstream>
#include <variant>

#include "server/store/Store.h"
#include "server/table/SeededRandom.h"
#include "server/table/Table.h"
#include "tests/server/store/StoreFixture.h"

namespace server::lobby {
namespace {

using TableLedgerTest = store::test::StoreFixture;

TEST_F(TableLedgerTest, HandsPlayedByPeopleAndABotBalanceToTheChip) {
  TableSettings settings;
  settings.boot = 10;
  settings.countdownSeconds = 1;
  settings.bootSeconds = 1;
  settings.dealSeconds = 1;
  settings.resultSeconds = 1;
  SeededRandom random(7);
  Table table(settings.Resolved(), random);
  TableLedger ledger(*store_, "boot-10#1");
  const UserId asha = 1, bina = 2, bot = 99;
  std::string reason;
  const auto ashaChips = ledger.SitDown(asha, "asha", reason);
  const auto binaChips = ledger.SitDown(bina, "bina", reason);
  ASSERT_TRUE(ashaChips && binaChips) << reason;
  EXPECT_EQ(*ashaChips, kGrant);
  ASSERT_TRUE(table.Join({asha, "Asha", "", *ashaChips}).ok);
  ASSERT_TRUE(table.Join({bina, "Bina", "", *binaChips}).ok);
  ASSERT_TRUE(table.Join({bot, "Bot", "", 5000}).ok);
  EXPECT_EQ(Balance(ledger.AccountOf(asha).value()), 0);

  int hands = 0;
  auto drain = [&] {
    for (const auto& event : table.TakeEvents()) {
      if (const auto* hand = std::get_if<HandSettlement>(&event)) {
        ASSERT_TRUE(ledger.Book(*hand, [&](UserId u) { return u == asha ? 1 : 0; }));
        ++hands;
        for (UserId u : {asha, bina}) {
          if (auto chips = table.ChipsOf(u)) {
            EXPECT_EQ(store_->StakeOf(*ledger.AccountOf(u), "boot-10#1"), *chips);
          }
        }
      } else if (const auto* released = std::get_if<SeatReleased>(&event)) {
        ASSERT_TRUE(ledger.Book(*released));
      }
    }
  };
  // Whoever must act bets the stake or packs, so hands both end by packing and by showdown.
  for (int step = 0; step < 4000 && hands < 40; ++step) {
    if (const auto actor = table.ToAct()) {
      if (step % 3 == 0 || !table.PlaceBet(*actor, {table.Settings().boot, true, false, false}).ok) {
        if (!table.Pack(*actor).ok) table.Tick();
      }
    } else {
      table.Tick();
    }
    drain();
  }
  ASSERT_GE(hands, 10);
  // Asha leaves mid-whatever, then Bina: everything comes back to the balances.
  table.Leave(asha);
  drain();
  for (int i = 0; i < 20; ++i) {
    table.Tick();
    drain();
  }
  table.Leave(bina);
  for (int i = 0; i < 20; ++i) {
    table.Tick();
    drain();
  }
  const auto a = store_->FindAccount("asha");
  const auto b = store_->FindAccount("bina");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->atTables + b->atTables, 0);
  std::ostringstream report;
  EXPECT_TRUE(store_->CheckLedger(report)) << report.str();
  // What people won or lost against each other and the bot is exactly what the bots' source booked.
  const auto botNet = 5000 - table.ChipsOf(bot).value_or(5000);
  EXPECT_EQ(a->balance + b->balance, 2 * kGrant + botNet);
  EXPECT_TRUE(store_->StandingOf(1, a->id));
  EXPECT_FALSE(store_->StandingOf(1, b->id));
}

TEST_F(TableLedgerTest, SittingDownWithoutChipsIsRefusedAndUnseatGivesTheStakeBack) {
  TableLedger ledger(*store_, "t", 300);
  std::string reason;
  const auto chips = ledger.SitDown(1, "asha", reason);
  ASSERT_TRUE(chips);
  EXPECT_EQ(*chips, 300);  // capped buy-in
  ledger.Unseat(1);
  EXPECT_EQ(Balance(*ledger.AccountOf(1)), kGrant);
  const auto id = *ledger.AccountOf(1);
  ASSERT_TRUE(store_->Tip(id, kGrant).ok);
  EXPECT_FALSE(ledger.SitDown(1, "asha", reason));
  EXPECT_EQ(reason, "You have no chips.");
  ExpectLedgerOk();
}

}  // namespace
}  // namespace server::lobby
