#pragma once
// A person at a real table who plays from the screen: presses the controls a player would press, only when
// they are on screen and take taps, and records each hand.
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

namespace testsupport {

class TablePlayFixture : public testsupport::TableFixture {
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
  std::string NameOf(TeenPattiEntity* p) {
    return p->hasPlayerName() ? p->playerName().value : p->playerId().Value;
  }
  int Flying() {
    int n = 0;
    for (engine::Object* child : Find("Canvas/Table/PotAmount")->Children())
      n += child->Name() == "BootAmountPopup" && child->ActiveSelf() ? 1 : 0;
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
  // `watch` (if any) sees every frame first.
  // Without `seeAtOnce` the cards are seen on the first local turn.
  Hand PlayHand(const Policy& policy, bool acceptSideShow = true,
                const std::function<void()>& watch = nullptr, bool seeAtOnce = true) {
    Hand hand;
    hand.before = Self()->playerChips().value;
    bool running = false, result = false, actedThisTurn = false, answered = false, askedToSee = false;
    std::set<std::string> partners;
    EXPECT_TRUE(FramesUntil(
        [&] {
          if (watch) watch();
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
            engine::Button* see =
                PlayerViewHolder::Of(me->playerView().value)->seeCardButton->GetComponent<engine::Button>();
            if (!askedToSee && see != nullptr && (seeAtOnce || (me->isPlayerTurn() && PanelShown())))
              askedToSee = Press(see);
            return false;
          }
          if (hand.cards.empty() && me->hasPlayerCards()) hand.cards = me->playerCards().value;
          if (!me->isPlayerSideShowTurn()) answered = false;
          // Answered once the panel has come in, as a person would.
          if (me->isPlayerSideShowTurn() && !answered &&
              Table().sideShowPanel().value->canvasGroup->alpha > 0.99f) {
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
        InFrames(3 * 60)));
    EXPECT_TRUE(FramesUntil([&] { return Self()->playerChips().value == LedgerChips(); }, kPatientFrames));
    hand.after = Self()->playerChips().value;
    hand.ledger = LedgerChips();
    return hand;
  }
};

}  // namespace testsupport
