// Playing at the table through the real pipeline against the real server with bots and a seeded deck:
// the stepper's stakes, the affordability of the bet buttons, whole hands played with a simple policy,
// and a refused command's toast.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "client/services/screens/Toast.h"
#include "client/table_ui/BetPanelHandler.h"
#include "client/table_ui/BetPlusMinusHandler.h"
#include "client/table_ui/ButtonType.h"
#include "client/table_ui/CheckLowBalanceSystem.h"
#include "client/table_ui/InputManager.h"
#include "client/table_ui/SideShowPanel.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Label.h"
#include "tests/support/TableFixture.h"

namespace {

class TablePlayPanelsTest : public testsupport::TableFixture {
 protected:
  BetPanelHandler& Panel() { return *Table().betButtonsPanel().value; }
  BetPlusMinusHandler& Stepper() { return *Find("Canvas/BetPanel")->GetComponent<BetPlusMinusHandler>(); }
  TeenPattiEntity& Room() { return *Table().roomEntity(); }
  std::int64_t Selected() { return Table().selectedBet().Value; }
  bool PanelShown() {
    const engine::CanvasGroup& group = *Panel().canvasGroup;
    return group.interactable && group.alpha > 0.99f;
  }
  static bool Usable(engine::Button* b) { return b->GetObject().ActiveInHierarchy() && b->Interactable(); }
  // A tap as the player makes it: only on a control that is on screen and takes taps.
  static bool Press(engine::Button* b) {
    if (!Usable(b)) return false;
    b->onClick.Invoke();
    return true;
  }
  int InHand() {
    int n = 0;
    for (TeenPattiEntity* p : Seated())
      n += p->isPlayerActive() && !p->isPlayerPack() ? 1 : 0;
    return n;
  }
  std::int64_t LedgerChips() { return module_.store->FindAccount(user)->atTables; }
  engine::Button* PackButton() { return Find("Canvas/BetPanel/btnPack")->GetComponent<engine::Button>(); }
  static bool HasPair(const std::string& cards) {
    // Cards travel as "SUIT RANK" by three; a pair shares a rank.
    std::stringstream in(cards);
    std::string a, b, c;
    std::getline(in, a, ','), std::getline(in, b, ','), std::getline(in, c, ',');
    const auto rank = [](const std::string& card) { return card.substr(card.find(' ') + 1); };
    return rank(a) == rank(b) || rank(a) == rank(c) || rank(b) == rank(c);
  }
  std::string NameOf(TeenPattiEntity* p) {
    return p->hasPlayerName() ? p->playerName().value : p->playerId().Value;
  }
  int Flying() {
    int n = 0;
    for (engine::Object* child : Find("Canvas/Table/PotAmount")->Children())
      n += child->Name() == "BootAmountPopup" ? 1 : 0;
    return n;
  }

  struct Hand {
    std::string cards;
    std::vector<std::string> actions;
    std::int64_t pot = 0, before = 0, after = 0, ledger = 0;
    std::vector<std::string> winners;
    int flights = 0;
    bool askedForSideShow = false;
    std::string Print() const {
      std::ostringstream out;
      out << "cards " << (cards.empty() ? "-" : cards) << "; actions";
      for (const auto& a : actions)
        out << " " << a;
      out << "; pot " << pot << "; winner";
      for (const auto& w : winners)
        out << " " << w;
      out << "; chips " << before << " -> " << after << " (ledger " << ledger << ")";
      return out.str();
    }
  };
  // The control to tap on the local turn, once the cards are seen.
  using Policy = std::function<engine::Button*(TeenPattiEntity* me)>;

  // Plays from now until the next result has passed: sees the cards as soon as it may, taps what the
  // policy picks on each local turn, answers a side-show request with `acceptSideShow`.
  Hand PlayHand(const Policy& policy, bool acceptSideShow = true) {
    Hand hand;
    hand.before = Self()->playerChips().value;
    bool running = false, result = false, actedThisTurn = false, answered = false;
    std::set<std::string> partners;
    EXPECT_TRUE(FramesUntil(
        [&] {
          TeenPattiEntity* me = Self();
          const std::string state = RoomState();
          hand.flights = std::max(hand.flights, Flying());
          if (state == "Running") running = true;
          if (running && state == "Result" && !result) {
            result = true;
            hand.pot = Room().hasRoomPotAmount() ? Room().roomPotAmount().value : 0;
          }
          if (result) {
            for (TeenPattiEntity* p : Seated())
              if (p->isWinner() &&
                  std::find(hand.winners.begin(), hand.winners.end(), NameOf(p)) == hand.winners.end())
                hand.winners.push_back(NameOf(p));
            return state != "Result";
          }
          // From the deal to the result the client holds no other player's cards but those of a partner in
          // the local player's own side show.
          for (TeenPattiEntity* p : Seated())
            if (p != me && p->isSideShowPlayer() && me->isSideShowPlayer())
              partners.insert(p->playerId().Value);
          if (state == "DistributeCards" || state == "Running")
            for (TeenPattiEntity* p : Seated())
              if (p != me && !partners.count(p->playerId().Value) && p->hasPlayerCards() &&
                  !p->playerCards().value.empty())
                ADD_FAILURE() << NameOf(p) << "'s cards reached the client in " << state;
          if (state != "Running" || !me->isPlayerActive() || me->isPlayerPack()) return false;
          if (!me->isPlayerSeen()) {
            if (engine::Button* see = me->playerView().value->seeCardButton->GetComponent<engine::Button>())
              Press(see);
            return false;
          }
          if (hand.cards.empty() && me->hasPlayerCards()) hand.cards = me->playerCards().value;
          if (!me->isPlayerSideShowTurn()) answered = false;
          if (me->isPlayerSideShowTurn() && !answered && Table().sideShowPanel().value->IsShown()) {
            auto* answer =
                Find(acceptSideShow ? "Canvas/SideShowPanel/btnAccept" : "Canvas/SideShowPanel/btnReject")
                    ->GetComponent<engine::Button>();
            if (Press(answer)) {
              answered = hand.askedForSideShow = true;
              hand.actions.push_back(acceptSideShow ? "accept" : "reject");
            }
          }
          if (!me->isPlayerTurn()) {
            actedThisTurn = false;
            EXPECT_FALSE(Panel().canvasGroup->interactable)
                << "the bet panel is there only on the local turn";
          } else if (!actedThisTurn && PanelShown()) {
            engine::Button* choice = policy(me);
            if (choice != nullptr && Press(choice)) {
              hand.actions.push_back(choice->GetObject().Name().substr(3));
              actedThisTurn = true;
              Frames(1);
              EXPECT_FALSE(Panel().canvasGroup->interactable) << "the panel leaves at the tap";
            }
          }
          return false;
        },
        std::chrono::seconds(60)));
    EXPECT_TRUE(
        FramesUntil([&] { return Self()->playerChips().value == LedgerChips(); }, std::chrono::seconds(10)));
    hand.after = Self()->playerChips().value;
    hand.ledger = LedgerChips();
    return hand;
  }
};

// The stake follows the last bet: halved when a seen player made it, doubled once the local player has
// seen; the stepper offers the stake or twice it, and Plus only below the room's maximum bet.
TEST_F(TablePlayPanelsTest, TheStepperOffersTheStakeOrTwiceIt) {
  OpenTable();
  struct Case {
    std::int64_t lastBet;
    bool lastBlind, seen;
    std::int64_t maxBet, stake;
    bool plusOffered;
  };
  const Case cases[] = {
      {100, true, false, 10000, 100, true}, {100, true, true, 10000, 200, true},
      {100, false, false, 10000, 50, true}, {100, false, true, 10000, 100, true},
      {101, false, true, 10000, 100, true}, {1000, true, false, 1000, 1000, false},
      {1000, true, true, 500, 2000, false}, {500, true, true, 1000, 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lastBet) + (c.lastBlind ? " blind" : " seen") +
                 (c.seen ? ", I have seen" : ""));
    Room().ReplaceRoomMaxBet(c.maxBet);
    Table().CreateEntity()->isResetGame(true);
    Frames(1);
    if (c.seen) Table().CreateEntity()->isCardSeen(true);
    Room().ReplaceRoomLastBlind(c.lastBlind).ReplaceRoomLastBet(c.lastBet + 1).ReplaceRoomLastBet(c.lastBet);
    Frames(2);
    EXPECT_EQ(Stepper().currentBet, c.stake);
    EXPECT_EQ(Selected(), c.stake);
    EXPECT_FALSE(Stepper().btnMinus->interactable);
    EXPECT_EQ(Stepper().btnPlus->interactable, c.plusOffered);
    EXPECT_EQ(Stepper().betAmountText->Text(),
              "<sprite=0> " + PlayerViewHolder::ChipsText(c.stake).substr(4));
    InputManager::Click(ButtonType::BET_PLUS);
    Frames(2);
    EXPECT_EQ(Selected(), 2 * c.stake);
    EXPECT_FALSE(Stepper().btnPlus->interactable);
    EXPECT_TRUE(Stepper().btnMinus->interactable);
    InputManager::Click(ButtonType::BET_PLUS);  // the clamp keeps it at twice the stake
    Frames(2);
    EXPECT_EQ(Selected(), 2 * c.stake);
    InputManager::Click(ButtonType::BET_MINUS);
    Frames(2);
    EXPECT_EQ(Selected(), c.stake);
    EXPECT_FALSE(Stepper().btnMinus->interactable);
  }
  EXPECT_EQ(Stepper().betAmountText->Text(), "<sprite=0> 1,000");
}

// Bet buttons take taps only when the chips cover the selected amount; table show when they cover the
// last bet for each other player still in, doubled for a seen player. Pack is never greyed.
TEST_F(TablePlayPanelsTest, TheBetButtonsAreGreyedWhenTheChipsDoNotCoverThem) {
  OpenTable();
  EXPECT_EQ(CheckLowBalanceSystem::TableShowCost(100, 3, true), 600);
  EXPECT_EQ(CheckLowBalanceSystem::TableShowCost(100, 3, false), 300);
  TeenPattiEntity* self = Table().CreateEntity();
  self->isPlayer(true).isPlayerSelf(true).isPlayerActive(true).AddPlayerId("9001").AddPlayerChips(0);
  for (int i = 0; i < 4; ++i) {
    TeenPattiEntity* other = Table().CreateEntity();
    other->isPlayer(true).isPlayerActive(true).AddPlayerId(std::to_string(9002 + i)).isPlayerPack(i == 3);
  }
  struct Case {
    int chips;
    std::int64_t lastBet;
    bool seen, plus;
    bool bets, tableShow;
  };
  const Case cases[] = {
      {900, 500, true, true, false, false},  // 1000 selected (twice the stake of 500)
      {900, 500, true, false, true, false},  // back to 500 with Minus
      {1000, 500, true, true, true, false},  // exactly the amount
      {600, 100, true, false, true, true},   // three still in, seen: table show costs 600
      {599, 100, true, false, true, false},  {300, 100, false, false, true, true},  // blind: 300
      {99, 100, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.chips) + " chips, last bet " + std::to_string(c.lastBet));
    self->ReplacePlayerChips(c.chips).isPlayerSeen(c.seen);
    Table().CreateEntity()->isResetGame(true);
    Frames(1);
    if (c.seen) Table().CreateEntity()->isCardSeen(true);
    Room().ReplaceRoomMaxBet(100000).ReplaceRoomLastBlind(!c.seen).ReplaceRoomLastBet(c.lastBet);
    Frames(2);
    if (c.plus) {
      InputManager::Click(ButtonType::BET_PLUS);
      Frames(2);
    }
    for (engine::Button* b : {Panel().btnBlind, Panel().btnChaal, Panel().btnShow, Panel().btnSideShow})
      EXPECT_EQ(b->interactable, c.bets) << b->GetObject().Name();
    EXPECT_EQ(Panel().btnTableShow->interactable, c.tableShow);
    EXPECT_TRUE(Find("Canvas/BetPanel/btnPack")->GetComponent<engine::Button>()->interactable);
  }
}

// Three hands with a simple policy: see the cards, chaal on a pair or better, else pack; ask for a show
// when two remain. Each hand is printed; the panel is there only on the local turn and leaves at a tap;
// every boot and bet flies; the chips shown after each hand are the server's.
TEST_F(TablePlayPanelsTest, ThreeHandsPlayedFromTheBetPanel) {
  SitDown();
  for (int i = 1; i <= 3; ++i) {
    const Hand hand = PlayHand([&](TeenPattiEntity* me) -> engine::Button* {
      if (InHand() == 2 && Usable(Panel().btnShow)) return Panel().btnShow;
      if (HasPair(me->playerCards().value) && Usable(Panel().btnChaal)) return Panel().btnChaal;
      return PackButton();
    });
    std::cout << "hand " << i << ": " << hand.Print() << "\n";
    EXPECT_FALSE(hand.winners.empty());
    EXPECT_GT(hand.flights, 0);
    EXPECT_EQ(hand.after, hand.ledger);
  }
}

// Two at the table: once both have seen, show is offered in place of side show and ends the hand; the
// winner's amount is what the ledger says.
class HeadsUpTest : public TablePlayPanelsTest {
 protected:
  HeadsUpTest() { game.bots = 2; }
};

TEST_F(HeadsUpTest, AShowBetweenTheLastTwoEndsTheHand) {
  SitDown();
  bool showed = false;
  for (int i = 1; i <= 6 && !showed; ++i) {
    const Hand hand = PlayHand([&](TeenPattiEntity*) -> engine::Button* {
      EXPECT_FALSE(Usable(Panel().btnSideShow)) << "no side show with two in the hand";
      return Usable(Panel().btnShow) ? Panel().btnShow : Panel().btnChaal;
    });
    std::cout << "hand " << i << ": " << hand.Print() << "\n";
    showed = std::find(hand.actions.begin(), hand.actions.end(), "Show") != hand.actions.end();
    EXPECT_FALSE(hand.winners.empty());
    EXPECT_EQ(hand.after, hand.ledger);
  }
  EXPECT_TRUE(showed);
}

// A side show from both sides: the local player asks when the panel offers it, and answers a bot's
// request from the request panel, which is there only while the answer is awaited.
TEST_F(TablePlayPanelsTest, SideShowsAskedAndAnswered) {
  SitDown();
  bool asked = false, answered = false;
  for (int i = 1; i <= 10 && !(asked && answered); ++i) {
    const Hand hand = PlayHand(
        [&](TeenPattiEntity* me) -> engine::Button* {
          EXPECT_FALSE(Usable(Panel().btnSideShow) && Usable(Panel().btnShow)) << "never both";
          if (Usable(Panel().btnSideShow)) {
            EXPECT_TRUE(me->isSideShowAvailable());
            return Panel().btnSideShow;
          }
          return Usable(Panel().btnShow) ? Panel().btnShow : Panel().btnChaal;
        },
        i % 2 == 1);
    std::cout << "hand " << i << ": " << hand.Print() << "\n";
    asked = asked || std::find(hand.actions.begin(), hand.actions.end(), "SideShow") != hand.actions.end();
    answered = answered || hand.askedForSideShow;
    EXPECT_FALSE(Table().sideShowPanel().value->IsShown());
    EXPECT_EQ(hand.after, hand.ledger);
  }
  EXPECT_TRUE(asked);
  EXPECT_TRUE(answered);
}

// A command the server refuses shows its message and changes nothing on screen.
TEST_F(TablePlayPanelsTest, ARefusedBetShowsTheServersMessage) {
  SitDown();
  ASSERT_TRUE(FramesUntil(
      [&] { return RoomState() == "Running" && Self()->isPlayerActive() && !Self()->isPlayerTurn(); },
      std::chrono::seconds(30)));
  const int chips = Self()->playerChips().value;
  InputManager::Click(ButtonType::CHAAL);
  ASSERT_TRUE(FramesUntil([&] { return Toast::Instance->panel->ActiveSelf(); }, std::chrono::seconds(5)));
  EXPECT_FALSE(Plain(Toast::Instance->message->Text()).empty());
  EXPECT_EQ(Self()->playerChips().value, chips);
  EXPECT_FALSE(PanelShown());
}

}  // namespace
