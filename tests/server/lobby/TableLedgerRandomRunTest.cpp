// A long seeded run of one table over a real store: people and bots join, leave (during hands too),
// come back, run out of chips, go for good; they bet, pack, see, ask for shows and side shows. After every
// step each seat the table shows must equal the store's stake (less nothing but what an unsettled hand
// holds), every hand must be booked and the ledger must stay whole.

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "server/bots/BotDriver.h"
#include "server/lobby/TableLedger.h"
#include "server/store/Store.h"
#include "server/table/SeededRandom.h"
#include "server/table/Table.h"
#include "tests/server/store/StoreFixture.h"

namespace server::lobby {
namespace {

constexpr std::int64_t kBoot = 10;
constexpr std::int64_t kMinimum = 100;  // chips a person needs to sit down
constexpr int kPeople = 6;              // more than the seats, so that some joins find the table full
constexpr UserId kFirstBot = 1000;

class TableLedgerRandomRunTest : public store::test::StoreFixture {
 protected:
  struct Counts {
    int hands = 0, rejoinsDuringHand = 0, refusedDuringHand = 0, fullRefusals = 0, poorRefusals = 0,
        leavesDuringHand = 0;
  };

  void SetUp() override {
    StoreFixture::SetUp();
    ledger_ = std::make_unique<TableLedger>(*store_, "table:run:1");
  }

  TableLedgerRandomRunTest() {
    settings_.boot = kBoot;
    settings_.potLimit = 400;
    settings_.maxBlinds = 2;
    settings_.countdownSeconds = 1;
    settings_.bootSeconds = 1;
    settings_.dealSeconds = 1;
    settings_.resultSeconds = 1;
    settings_.turnSeconds = 2;
  }

  static std::string Name(UserId person) { return "person" + std::to_string(person); }
  bool Seated(UserId user) const { return table_.SlotOf(user).has_value(); }
  bool HandUnderway() const {
    const auto s = table_.State();
    return s == GameState::CollectBootAmount || s == GameState::DistributeCards || s == GameState::Running;
  }

  // What the table room does when a person asks for a seat.
  void SitDown(UserId person) {
    const bool duringHand = HandUnderway() && LeftChipsInThePot(person);
    std::string reason;
    const auto chips = ledger_->SitDown(person, Name(person), reason);
    if (!chips) {
      ++counts_.poorRefusals;
      counts_.refusedDuringHand += duringHand;
      return;
    }
    if (*chips < kMinimum) {
      ledger_->Unseat(person);
      ++counts_.poorRefusals;
      counts_.refusedDuringHand += duringHand;
      return;
    }
    if (!table_.Join({person, Name(person), "", *chips}).ok) {
      ledger_->Unseat(person);
      ++counts_.fullRefusals;
      counts_.refusedDuringHand += duringHand;
      return;
    }
    if (duringHand) ++counts_.rejoinsDuringHand;
  }
  bool LeftChipsInThePot(UserId person) const {
    for (const auto& seat : table_.Holdings()) {
      if (seat.user == person && seat.inPot > 0 && !Seated(person)) return true;
    }
    return false;
  }

  void Act(UserId user) {
    const auto view = table_.ViewFor(user);
    if (!view) return;
    const std::int64_t stake = view->stake * (1 + static_cast<std::int64_t>(random_.Uniform(2)));
    switch (random_.Uniform(7)) {
      case 0:
        table_.Pack(user);
        break;
      case 1:
        table_.SeeCards(user);
        break;
      case 2:
        table_.PlaceBet(user, {stake, false, true, false});  // a show
        break;
      case 3:
        table_.SideShow(user, stake, !view->seen);
        break;
      case 4:
        table_.PlaceBet(user, {0, false, false, true});  // a table show
        break;
      default:
        table_.PlaceBet(user, {stake, !view->seen, false, false});
        break;
    }
  }

  // Books what the engine handed out, as the table room does, then compares every seat with the store.
  void Drain(int step) {
    for (const auto& event : table_.TakeEvents()) {
      if (const auto* hand = std::get_if<HandSettlement>(&event)) {
        ASSERT_TRUE(ledger_->Book(*hand)) << "step " << step << ": hand " << hand->handId;
        ++counts_.hands;
      } else if (const auto* released = std::get_if<SeatReleased>(&event)) {
        ASSERT_TRUE(ledger_->Book(*released)) << "step " << step;
      }
    }
    const auto found = ledger_->Audit(table_.Holdings());
    for (const auto& d : found) {
      ADD_FAILURE() << "step " << step << ": account " << d.account << " shows " << d.tableView
                    << " at the table, the store holds " << d.stake;
    }
    ASSERT_TRUE(found.empty());
  }

  TableSettings settings_;
  SeededRandom deck_{2024};
  SeededRandom random_{77};
  Table table_{settings_, deck_};
  std::unique_ptr<TableLedger> ledger_;
  Counts counts_;
};

TEST_F(TableLedgerRandomRunTest, EverySeatEqualsItsStakeAfterEveryStep) {
  UserId nextBot = kFirstBot;
  UserId comesBack = 0;
  const auto bots = [&] {
    std::vector<UserId> out;
    for (UserId id : table_.Players()) {
      if (id >= kFirstBot) out.push_back(id);
    }
    return out;
  };
  const auto isBot = [](UserId id) { return id >= kFirstBot; };
  for (int step = 0; step < 30000; ++step) {
    UserId person = 1 + static_cast<UserId>(random_.Uniform(kPeople));
    if (comesBack != 0) {
      // He left during a hand and asks for his seat again at once.
      person = comesBack;
      comesBack = 0;
      SitDown(person);
      Drain(step);
      if (HasFailure()) return;
    }
    const bool gone = person == kPeople && step > 10000;  // the last one leaves for good half way
    const auto roll = random_.Uniform(100);
    if (roll < 6) {
      if (!Seated(person) && !gone) SitDown(person);
    } else if (roll < 11) {
      if (Seated(person)) {
        const bool duringHand = HandUnderway() && table_.ViewFor(person)->inHand;
        table_.Leave(person);
        if (duringHand) {
          ++counts_.leavesDuringHand;
          if (random_.Uniform(3) != 0 && !gone) comesBack = person;
        }
      }
    } else if (roll < 13) {
      // Away from the table he spends most of what he holds, so that his next sit-down may be too poor,
      // or earns fresh chips.
      if (!Seated(person)) {
        const auto account = store_->FindAccount(Name(person));
        if (account && account->balance > 200) {
          store_->Tip(account->id, account->balance - 20);
        } else if (account) {
          store_->Video(account->id, step, 1, 1000, true);
        }
      }
    } else if (roll < 16) {
      table_.Join({nextBot++, "Bot", "", 50 + 50 * static_cast<std::int64_t>(random_.Uniform(6))});
    } else if (roll < 18) {
      if (const auto b = bots(); !b.empty())
        table_.Leave(b[random_.Uniform(static_cast<std::uint32_t>(b.size()))]);
    } else if (roll < 60) {
      if (const auto actor = table_.ToAct()) {
        if (isBot(*actor)) {
          BotDriver::ActOnce(table_, isBot, random_);
        } else if (table_.ViewFor(*actor)->sideShowAskedOfMe) {
          table_.SideShowResponse(*actor, random_.Uniform(2) == 0);
        } else {
          Act(*actor);
        }
      } else {
        table_.Tick();
      }
    } else if (roll < 65) {
      // Someone not on turn tries something: refused or, for seeing cards, allowed.
      if (Seated(person)) Act(person);
    } else {
      table_.Tick();
    }
    Drain(step);
    if (HasFailure()) return;
  }
  std::cout << "hands " << counts_.hands << ", leaves during a hand " << counts_.leavesDuringHand
            << ", rejoins before it settled " << counts_.rejoinsDuringHand << " (refused "
            << counts_.refusedDuringHand << ")"
            << ", refused: full " << counts_.fullRefusals << ", too poor " << counts_.poorRefusals << "\n";
  EXPECT_GT(counts_.hands, 300);
  EXPECT_GT(counts_.rejoinsDuringHand, 10);
  EXPECT_GT(counts_.refusedDuringHand, 5);
  EXPECT_GT(counts_.leavesDuringHand, 50);
  EXPECT_GT(counts_.fullRefusals, 0);
  EXPECT_GT(counts_.poorRefusals, 0);

  // Everyone leaves; the last hand ends; nothing stays at the table.
  for (UserId id : table_.Players())
    table_.Leave(id);
  for (int i = 0; i < 10; ++i)
    table_.Tick();
  Drain(-1);
  EXPECT_TRUE(store_->StakesAt("table:run:1").empty());
  std::ostringstream report;
  EXPECT_TRUE(store_->CheckLedger(report)) << report.str();
}

}  // namespace
}  // namespace server::lobby
