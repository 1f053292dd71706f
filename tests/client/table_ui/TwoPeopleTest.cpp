// Two people at one table, the local client and a second over its own connection: each sees the other's
// actions and neither sees the other's cards before the result.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/netlib/Room.h"
#include "platform/netlib/ServerEvent.h"
#include "platform/netlib/User.h"
#include "platform/netlib/UserVariable.h"
#include "tests/client/table_ui/TablePlayFixture.h"

namespace {

class TwoPeopleTest : public testsupport::TablePlayFixture {
 protected:
  TwoPeopleTest() { game.bots = 0; }
  void TearDown() override {
    if (ravi) ravi->Disconnect();
    TablePlayFixture::TearDown();
  }
  // Ravi signs in and asks for the same boot.
  void RaviSitsDown() {
    ravi = SignInOther("ravi");
    ASSERT_FALSE(HasFailure());
    ravi->JoinRoom("The Lobby");
    ASSERT_TRUE(FramesUntil([&] {
      ravi->ProcessEvents();
      const auto lobby = ravi->GetRoomByName("The Lobby");
      return lobby && lobby->IsJoined();
    }));
    auto params = protocol::ParamObject::Create();
    params->PutLong("boot_amount", 10);
    params->PutUtfString("token", "dev:ravi");
    ravi->SendExtensionRequest("req::join::teenpatti", params);
    ASSERT_TRUE(FramesUntil(
        [&] {
          ravi->ProcessEvents();
          const auto room = ravi->LastJoinedRoom();
          return room && room->Name() == Client().LastJoinedRoom()->Name();
        },
        kPatientFrames));
  }
  // Ashas's cards as Ravi's client holds them.
  std::string AshaCardsAtRavi() {
    const auto room = ravi->LastJoinedRoom();
    const auto asha = room ? room->GetUserById(std::stoi(Self()->playerId().Value)) : nullptr;
    const auto cards = asha ? asha->GetVariable("cards") : nullptr;
    return cards && cards->Type() == protocol::ValueType::kUtfString ? cards->GetStringValue()
                                                                     : std::string();
  }
  std::string LastActionAtRavi(const std::string& userId) {
    const auto room = ravi->LastJoinedRoom();
    const auto user = room ? room->GetUserById(std::stoi(userId)) : nullptr;
    const auto action = user ? user->GetVariable("lastAction") : nullptr;
    return action && action->Type() == protocol::ValueType::kUtfString ? action->GetStringValue()
                                                                       : std::string();
  }
  // On each of his turns Ravi bets blind at the room's last bet.
  void RaviPlaysBlind() {
    const auto room = ravi->LastJoinedRoom();
    const auto me = room ? room->GetUserById(ravi->MySelf() ? ravi->MySelf()->Id() : -1) : nullptr;
    const auto turn = me ? me->GetVariable("turn") : nullptr;
    const bool myTurn = turn && turn->Type() == protocol::ValueType::kBool && turn->GetBoolValue();
    if (!myTurn) {
      raviActed = false;
      return;
    }
    if (raviActed) return;
    const auto lastBet = room->GetVariable("lastBet");
    auto params = protocol::ParamObject::Create();
    params->PutLong("bet", lastBet ? static_cast<std::int64_t>(lastBet->GetDoubleValue()) : 10);
    params->PutBool("isBlind", true);
    params->PutBool("show", false);
    params->PutBool("table_show", false);
    params->PutUtfString("token", "dev:ravi");
    ravi->SendExtensionRequest("control.place_bet", params, room);
    raviActed = true;
  }
  std::shared_ptr<netlib::ServerClient> ravi;
  bool raviActed = false;
};

TEST_F(TwoPeopleTest, NeitherSeesTheOthersCardsBeforeTheResult) {
  SitDown();
  RaviSitsDown();
  ASSERT_TRUE(FramesUntil([&] { return Seated().size() == 2; }));
  bool sawRaviBlind = false, raviSawAsha = false;
  const Hand hand = PlayHand(
      [&](TeenPattiEntity*) -> engine::Button* {
        // A show only once Ravi has played, so that each has acted before the hand ends.
        return sawRaviBlind && Usable(Panel().btnShow) ? Panel().btnShow : Panel().btnChaal;
      },
      true,
      [&] {
        ravi->ProcessEvents();
        RaviPlaysBlind();
        // The game state as Ravi's own client has it: his view may be ahead of Asha's.
        const auto raviRoom = ravi->LastJoinedRoom();
        const auto stateVar = raviRoom ? raviRoom->GetVariable("gameState") : nullptr;
        const std::string state = stateVar ? stateVar->GetStringValue() : std::string();
        if (state == "Running" || state == "DistributeCards")
          EXPECT_EQ(AshaCardsAtRavi(), "") << "Ravi's client holds Asha's cards in " << state;
        // The action comes localised, behind the language's font switch.
        for (TeenPattiEntity* p : Seated())
          if (!p->isPlayerSelf() &&
              Plain(PlayerViewHolder::Of(p->playerView().value)->playerLastAction->Text()) == "Blind")
            sawRaviBlind = true;
        raviSawAsha = raviSawAsha || !LastActionAtRavi(Self()->playerId().Value).empty();
      });
  std::cout << hand.Print() << "\n";
  EXPECT_FALSE(hand.winners.empty());
  EXPECT_EQ(hand.after, hand.ledger);
  EXPECT_TRUE(sawRaviBlind) << "Asha's client shows Ravi's blind bet";
  EXPECT_TRUE(raviSawAsha) << "Ravi's client has Asha's last action";
  EXPECT_FALSE(hand.actions.empty());
}

}  // namespace
