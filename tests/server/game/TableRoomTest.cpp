#include <gtest/gtest.h>

#include "platform/netlib/RoomVariable.h"
#include "tests/server/game/GameFixture.h"

namespace server::game::test {
namespace {

class TableRoomTest : public GameFixture {
 protected:
  // Two players seated at one table of boot 100, the hand running; returns {on turn, waiting}.
  std::pair<RecordingClient*, RecordingClient*> RunningHand() {
    RecordingClient& asha = Login("asha");
    RecordingClient& bina = Login("bina");
    EXPECT_TRUE(JoinByBoot(asha, 100));
    EXPECT_TRUE(JoinByBoot(bina, 100));
    EXPECT_EQ(TableOf(asha)->Name(), TableOf(bina)->Name());
    EXPECT_TRUE(Pump([&] {
      return RoomString(asha, "gameState") == "Running" &&
             (UserBool(asha, Me(asha), "turn") || UserBool(asha, Me(bina), "turn"));
    }));
    Settle(Raw(All()), std::chrono::milliseconds(30));
    if (UserBool(asha, Me(asha), "turn")) return {&asha, &bina};
    return {&bina, &asha};
  }
  static double RoomDouble(RecordingClient& c, const char* name) {
    auto v = c->LastJoinedRoom()->GetVariable(name);
    return v && v->Type() == protocol::ValueType::kDouble ? v->GetDoubleValue() : -1;
  }
};

TEST_F(TableRoomTest, JoinByBootSeatsThePlayerWithTheVariablesTheClientReads) {
  RecordingClient& asha = Login("asha");
  ASSERT_TRUE(JoinByBoot(asha, 100));
  auto room = TableOf(asha);
  EXPECT_EQ(room->Group(), "table");
  ASSERT_TRUE(room->GetVariable("boot"));
  EXPECT_EQ(room->GetVariable("boot")->Type(), protocol::ValueType::kDouble);
  EXPECT_EQ(room->GetVariable("boot")->GetDoubleValue(), 100.0);
  EXPECT_EQ(RoomString(asha, "gameState"), "Stop");
  // The RoomJoined record already carries his seat.
  auto slot = UserVar(asha, Me(asha), "slot");
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->Type(), protocol::ValueType::kInt);
  EXPECT_EQ(slot->GetIntValue(), 0);
  auto chips = UserVar(asha, Me(asha), "chips");
  ASSERT_TRUE(chips);
  EXPECT_EQ(chips->Type(), protocol::ValueType::kDouble);
  EXPECT_EQ(chips->GetDoubleValue(), static_cast<double>(kGrant));
  EXPECT_EQ(UserString(asha, Me(asha), "displayName").empty(), false);
  EXPECT_NE(UserString(asha, Me(asha), "imageUrl").find("/avatars/"), std::string::npos);
  // The waiting panel's notification, after the join.
  ASSERT_TRUE(Pump([&] { return Saw(asha, "Stop"); }));
  // His whole balance is his stake at the table.
  EXPECT_EQ(Account("asha").balance, 0);
  EXPECT_EQ(Account("asha").atTables, kGrant);
}

TEST_F(TableRoomTest, TwoPlayersPlayAHandToTheResultWithTheStatesInOrder) {
  const auto hand = RunningHand();
  RecordingClient* first = hand.first;
  RecordingClient* second = hand.second;
  Command(*first, "place_bet", Bet(100, true));
  ASSERT_TRUE(Pump([&] { return UserBool(*first, Me(*second), "turn"); }));
  Command(*second, "pack");
  ASSERT_TRUE(Pump([&] { return Saw(*first, "Result") && Saw(*second, "Result"); }));
  const std::vector<std::string> expected = {"CountDown",       "Start",   "CollectBootAmount",
                                             "DistributeCards", "Running", "Result"};
  auto states = States(*first);
  // The first to join also saw the waiting panel first.
  if (!states.empty() && states.front() == "Stop") states.erase(states.begin());
  ASSERT_GE(states.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(states.begin(), states.begin() + 6), expected);
  EXPECT_TRUE(UserBool(*first, Me(*first), "winner"));
  // The hand is booked: the winner took the loser's boot and bet... the loser paid his boot only.
  ASSERT_TRUE(Pump([&] {
    return Account(names_[first]).atTables == kGrant + 100 &&
           Account(names_[second]).atTables == kGrant - 100;
  }));
  EXPECT_TRUE(LedgerOk());
}

TEST_F(TableRoomTest, RefusedCommandsAnswerAnErrorAndChangeNothing) {
  const auto hand = RunningHand();
  RecordingClient* first = hand.first;
  RecordingClient* second = hand.second;
  const double pot = RoomDouble(*first, "amount");
  struct Case {
    RecordingClient* who;
    const char* cmd;
    std::shared_ptr<protocol::ParamObject> params;
    std::string token;
    std::string message;
  };
  auto missing = protocol::ParamObject::Create();
  missing->PutLong("bet", 100);
  const std::vector<Case> cases = {
      {second, "place_bet", Bet(100, true), "", "It is not your turn."},
      {first, "place_bet", Bet(300, true), "", "Bet must be 100 or 200."},
      {first, "place_bet", Bet(200, false), "", "You have not seen your cards: bet blind."},
      {first, "place_bet", missing, "", "\"isBlind\" must be a bool."},
      {first, "side_show_response", nullptr, "", "\"isAccept\" must be a bool."},
      {first, "pack", nullptr, "dev:someone-else", "Your sign-in has expired; sign in again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cmd + std::string(" ") + c.message);
    c.who->events.clear();
    Command(*c.who, c.cmd, c.params, c.token);
    ASSERT_TRUE(Pump([&] { return !Errors(*c.who).empty(); }));
    EXPECT_EQ(Errors(*c.who).front(), c.message);
  }
  Settle(Raw(All()));
  EXPECT_EQ(RoomDouble(*first, "amount"), pot);
  EXPECT_TRUE(UserBool(*first, Me(*first), "turn"));
  EXPECT_FALSE(UserBool(*second, Me(*first), "isPacked"));
}

TEST_F(TableRoomTest, AnotherPlayersCardsAreNeverSeenBeforeTheResult) {
  const auto hand = RunningHand();
  RecordingClient* first = hand.first;
  RecordingClient* second = hand.second;
  Command(*first, "see_cards");
  // The cards reach their owner in an update of their own, which may come after the others hear of the
  // seeing: wait for both.
  ASSERT_TRUE(Pump([&] {
    return UserBool(*second, Me(*first), "isCardSeen") && !UserString(*first, Me(*first), "cards").empty();
  }));
  EXPECT_TRUE(UserString(*second, Me(*first), "cards").empty());
  // The seen player packs: the hand ends without a show, so his cards stay his.
  Command(*first, "pack");
  ASSERT_TRUE(Pump([&] { return Saw(*second, "Result"); }));
  Settle(Raw(All()));
  EXPECT_TRUE(UserString(*second, Me(*first), "cards").empty());
  // The winner by default learns his own cards; the one who packed never does.
  EXPECT_FALSE(UserString(*second, Me(*second), "cards").empty());
  EXPECT_TRUE(UserString(*first, Me(*second), "cards").empty());
}

TEST_F(TableRoomTest, HandsAfterARestartAreBookedLikeTheFirst) {
  // The same seed opens the same tables again: the store must still tell them apart.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    if (run > 0) {
      StopServer();
      module_.store->ReturnAllStakes();
      StartServer();
    }
    const auto hand = RunningHand();
    RecordingClient* first = hand.first;
    RecordingClient* second = hand.second;
    const std::string winner = names_[second];
    const auto total = [&] { return Account(winner).balance + Account(winner).atTables; };
    const std::int64_t before = total();
    Command(*first, "pack");
    ASSERT_TRUE(Pump([&] { return Saw(*second, "Result"); }));
    ASSERT_TRUE(Pump([&] { return total() == before + 100; }));
  }
  EXPECT_TRUE(LedgerOk());
}

TEST_F(TableRoomTest, AnAcceptedSideShowShowsTheTwoHandsToTheTwoPlayersAlone) {
  RecordingClient& asha = Login("asha");
  RecordingClient& bina = Login("bina");
  RecordingClient& chen = Login("chen");
  std::vector<RecordingClient*> players = {&asha, &bina, &chen};
  for (auto* c : players)
    ASSERT_TRUE(JoinByBoot(*c, 100));
  ASSERT_TRUE(Pump([&] { return RoomString(asha, "gameState") == "Running"; }));
  for (auto* c : players)
    Command(*c, "see_cards");
  ASSERT_TRUE(Pump([&] {
    for (auto* c : players) {
      if (!UserBool(asha, Me(*c), "isCardSeen")) return false;
    }
    return true;
  }));
  const auto onTurn = [&]() -> RecordingClient* {
    for (auto* c : players) {
      if (UserBool(asha, Me(*c), "turn")) return c;
    }
    return nullptr;
  };
  ASSERT_TRUE(Pump([&] { return onTurn() != nullptr; }));
  RecordingClient* receiver = onTurn();
  Command(*receiver, "place_bet", Bet(200, false));
  ASSERT_TRUE(Pump([&] { return onTurn() && onTurn() != receiver; }));
  RecordingClient* asker = onTurn();
  RecordingClient* third = nullptr;
  for (auto* c : players) {
    if (c != receiver && c != asker) third = c;
  }
  auto ask = Bet(200, false);
  Command(*asker, "side_show", ask);
  ASSERT_TRUE(Pump([&] { return UserBool(*receiver, Me(*receiver), "sideShowTurn"); }));
  auto answer = protocol::ParamObject::Create();
  answer->PutBool("isAccept", true);
  Command(*receiver, "side_show_response", answer);
  const auto accepted = [](const RecordingClient& c) {
    for (const auto& e : c.events) {
      if (e.type == ServerEventType::kExtensionResponse && e.cmd == "notification" &&
          e.params->FindBool("side_show_accept"))
        return true;
    }
    return false;
  };
  ASSERT_TRUE(Pump([&] { return accepted(*third) && accepted(*asker) && accepted(*receiver); }));
  EXPECT_FALSE(UserString(*asker, Me(*receiver), "cards").empty());
  EXPECT_FALSE(UserString(*receiver, Me(*asker), "cards").empty());
  EXPECT_TRUE(UserString(*third, Me(*asker), "cards").empty());
  EXPECT_TRUE(UserString(*third, Me(*receiver), "cards").empty());
  EXPECT_TRUE(UserString(*asker, Me(*third), "cards").empty());
  EXPECT_TRUE(Errors(*asker).empty());
  EXPECT_TRUE(Errors(*receiver).empty());
}

TEST_F(TableRoomTest, TheLobbyDoesNotHearTheTablesPlay) {
  RecordingClient& watcher = Login("watcher");
  RecordingClient& asha = Login("asha");
  RecordingClient& bina = Login("bina");
  for (RecordingClient* c : {&watcher, &asha, &bina}) {
    ASSERT_TRUE((*c)->JoinRoom("The Lobby"));
    ASSERT_TRUE(c->WaitFor(ServerEventType::kRoomJoin));
  }
  ASSERT_TRUE(JoinByBoot(asha, 100));
  ASSERT_TRUE(JoinByBoot(bina, 100));
  ASSERT_TRUE(Pump([&] { return RoomString(asha, "gameState") == "Running"; }));
  // The whole hand from here on: turns, bets, the result.
  Settle(Raw(All()), std::chrono::milliseconds(30));
  watcher.events.clear();
  RecordingClient& first = UserBool(asha, Me(asha), "turn") ? asha : bina;
  Command(first, "pack");
  ASSERT_TRUE(Pump([&] { return Saw(asha, "Result") && Saw(bina, "Result"); }));
  Settle(Raw(All()));
  EXPECT_EQ(watcher.Count(ServerEventType::kUserVariablesUpdate), 0u);
}

TEST_F(TableRoomTest, TipsAndPauseNoticesAtTheTableReachTheLobbyService) {
  RecordingClient& asha = Login("asha");
  ASSERT_TRUE(JoinByBoot(asha, 100));
  asha.events.clear();
  Command(asha, "send_tips");
  ASSERT_TRUE(Pump([&] {
    for (const auto& e : asha.events) {
      if (e.type == ServerEventType::kExtensionResponse && e.cmd == "send_tips_response") return true;
    }
    return false;
  }));
  EXPECT_EQ(asha.Count(ServerEventType::kRoomJoinError), 0u);
}

TEST_F(TableRoomTest, TheDealerPictureIsCheckedByTheTable) {
  RecordingClient& asha = Login("asha");
  RecordingClient& bina = Login("bina");
  ASSERT_TRUE(JoinByBoot(asha, 100));
  ASSERT_TRUE(JoinByBoot(bina, 100));
  const auto picture = [](RecordingClient& c) {
    auto v = c->LastJoinedRoom()->GetVariable("dealerImageNumber");
    return v && v->Type() == protocol::ValueType::kInt ? v->GetIntValue() : -1;
  };
  const auto set = [](RecordingClient& c, protocol::ParamValue value) {
    c.events.clear();
    EXPECT_TRUE(c->SetRoomVariables({netlib::RoomVariable::Create("dealerImageNumber", value)}));
  };
  set(asha, protocol::ParamValue::Int(2));
  ASSERT_TRUE(Pump([&] { return picture(bina) == 2; }));
  set(asha, protocol::ParamValue::Int(9));
  ASSERT_TRUE(Pump([&] { return !Errors(asha).empty(); }));
  EXPECT_EQ(Errors(asha).front(), "No such dealer picture.");
  set(asha, protocol::ParamValue::UtfString("3"));
  ASSERT_TRUE(Pump([&] { return !Errors(asha).empty(); }));
  Settle(Raw(All()));
  EXPECT_EQ(picture(asha), 2);
  EXPECT_EQ(picture(bina), 2);
}

TEST_F(TableRoomTest, LeavingMidHandPacksAndTakesTheChipsAlong) {
  const auto hand = RunningHand();
  RecordingClient* first = hand.first;
  RecordingClient* second = hand.second;
  const std::string leaver = names_[first];
  const std::string stayer = names_[second];
  const std::string roomName = TableOf(*first)->Name();
  ASSERT_TRUE((*first)->LeaveRoom(TableOf(*first)));
  ASSERT_TRUE(Pump([&] { return Saw(*second, "Result"); }));
  EXPECT_TRUE(UserBool(*second, Me(*second), "winner"));
  // He took what he had not bet at once; his boot went to the winner with the hand.
  ASSERT_TRUE(Pump([&] { return Account(leaver).balance == kGrant - 100 && Account(leaver).atTables == 0; }));
  ASSERT_TRUE(Pump([&] { return Account(stayer).atTables == kGrant + 100; }));
  // The last one out: the table closes and his stake is back in his balance.
  (*second)->Disconnect();
  ASSERT_TRUE(Pump([&] { return !server_->GetZone().FindRoom(roomName) && Account(stayer).atTables == 0; }));
  EXPECT_EQ(Account(stayer).balance, kGrant + 100);
  EXPECT_TRUE(LedgerOk());
}

}  // namespace
}  // namespace server::game::test
