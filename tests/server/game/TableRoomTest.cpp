#include <gtest/gtest.h>

#include "platform/netlib/RoomVariable.h"
#include "server/store/SqliteDatabase.h"
#include "tests/server/game/GameFixture.h"
#include "tests/support/LogCapture.h"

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
  // Seats the players at one table of boot 100 and waits until its hand runs.
  void SeatAndRun(const std::vector<RecordingClient*>& players) {
    for (auto* c : players)
      ASSERT_TRUE(JoinByBoot(*c, 100));
    ASSERT_TRUE(Pump([&] { return RoomString(*players.front(), "gameState") == "Running"; }));
  }
  // Whoever of them is on turn packs, until the hand is over.
  void PackUntilResult(const std::vector<RecordingClient*>& players) {
    RecordingClient& watcher = *players.front();
    const std::size_t results = ResultCount(watcher);
    while (ResultCount(watcher) == results) {
      RecordingClient* onTurn = nullptr;
      ASSERT_TRUE(Pump([&] {
        for (auto* c : players) {
          if (UserBool(watcher, Me(*c), "turn")) onTurn = c;
        }
        return onTurn != nullptr || ResultCount(watcher) > results;
      }));
      if (!onTurn) break;
      Command(*onTurn, "pack");
      ASSERT_TRUE(Pump([&] { return !UserBool(watcher, Me(*onTurn), "turn"); }));
    }
  }
  static std::size_t StateCount(const RecordingClient& c, const char* state) {
    const auto states = States(c);
    return static_cast<std::size_t>(std::count(states.begin(), states.end(), state));
  }
  static std::size_t ResultCount(const RecordingClient& c) { return StateCount(c, "Result"); }
  static double Chips(RecordingClient& c, std::int32_t user) {
    auto v = UserVar(c, user, "chips");
    return v && v->Type() == protocol::ValueType::kDouble ? v->GetDoubleValue() : -1;
  }
  // Leaves his table and waits until the others see him go.
  void LeaveTable(RecordingClient& c, RecordingClient& other) {
    const auto id = Me(c);
    ASSERT_TRUE(c->LeaveRoom(TableOf(c)));
    ASSERT_TRUE(Pump([&] { return !TableOf(other)->GetUserById(id); }));
  }
  void Spend(const std::string& name, std::int64_t keep) {
    const auto account = module_.store->EnsureAccount(name).value();
    if (account.balance > keep) {
      ASSERT_TRUE(module_.store->Tip(account.id, account.balance - keep).ok);
    }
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
  // The winner by default learns his own cards with the result (until the next hand clears them); the
  // one who packed never does.
  EXPECT_FALSE(UserString(*second, Me(*second), "cards").empty());
  Settle(Raw(All()));
  EXPECT_TRUE(UserString(*second, Me(*first), "cards").empty());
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

TEST_F(TableRoomTest, ARejoinBeforeTheHandHeLeftIsSettledPlaysWithoutWhatHeLeftInThePot) {
  RecordingClient& asha = Login("asha");
  RecordingClient& bina = Login("bina");
  RecordingClient& chen = Login("chen");
  SeatAndRun({&asha, &bina, &chen});
  LeaveTable(asha, bina);
  ASSERT_TRUE(JoinByBoot(asha, 100));
  ASSERT_EQ(TableOf(asha)->Name(), TableOf(bina)->Name());
  // His boot is still in the pot: the table shows what he holds outside it.
  ASSERT_TRUE(Pump([&] { return Chips(bina, Me(asha)) >= 0; }));
  EXPECT_EQ(Chips(bina, Me(asha)), static_cast<double>(kGrant - 100));
  EXPECT_EQ(Chips(asha, Me(asha)), static_cast<double>(kGrant - 100));
  PackUntilResult({&bina, &chen});
  ASSERT_TRUE(Pump([&] {
    return Account("bina").atTables + Account("chen").atTables == 2 * kGrant + 100;  // asha's boot
  }));
  // Leaving again cashes out what he holds (less a boot, if the next hand took him in).
  LeaveTable(asha, bina);
  ASSERT_TRUE(Pump([&] { return Account("asha").balance >= kGrant - 200; }));
  EXPECT_EQ(Account("asha").balance + Account("asha").atTables, kGrant - 100);
  EXPECT_TRUE(LedgerOk());
}

TEST_F(TableRoomTest, ARefusedRejoinLeavesTheHandHeLeftToBeBooked) {
  struct Case {
    const char* name;
    bool fillHisSeat;   // a newcomer takes the last free seat: the table is full for him
    std::int64_t keep;  // his chips before he sits down the first time
  };
  // The boot table needs 1,000 chips: with 900 left outside the pot he is too poor to sit again.
  const std::vector<Case> cases = {{"table full", true, kGrant}, {"too few chips", false, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string tag = c.fillHisSeat ? "1" : "2";
    RecordingClient& asha = Login("asha" + tag);
    RecordingClient& bina = Login("bina" + tag);
    RecordingClient& chen = Login("chen" + tag);
    RecordingClient& dev = Login("dev" + tag);
    Spend("asha" + tag, c.keep);
    std::vector<RecordingClient*> stayers = {&bina, &chen};
    if (c.fillHisSeat) stayers.push_back(&dev);
    std::vector<RecordingClient*> players = {&asha};
    players.insert(players.end(), stayers.begin(), stayers.end());
    SeatAndRun(players);
    const std::string table = TableOf(bina)->Name();
    LeaveTable(asha, bina);
    if (c.fillHisSeat) {
      RecordingClient& eve = Login("eve");
      ASSERT_TRUE(JoinByBoot(eve, 100));
      ASSERT_EQ(TableOf(eve)->Name(), table);
      // The full table turns him away; a boot join seats him at another.
      ASSERT_TRUE(JoinByBoot(asha, 100));
      EXPECT_NE(TableOf(asha)->Name(), table);
      EXPECT_EQ(Chips(asha, Me(asha)), static_cast<double>(c.keep - 100));
    } else {
      EXPECT_FALSE(JoinByBoot(asha, 100));
      EXPECT_EQ(Account("asha" + tag).balance, c.keep - 100);
    }
    PackUntilResult(stayers);
    // The hand is booked: its winner holds the boots of all who played it. Who played it besides the
    // leaver depends on who sat down before its countdown ran out, but the stayers' own boots only
    // move among them: together they hold what they brought and the leaver's boot.
    ASSERT_TRUE(Pump([&] {
      std::int64_t held = 0;
      bool won = false;
      for (auto* s : stayers) {
        const auto stake = Account(names_[s]).atTables;
        held += stake;
        won = won || stake > kGrant;
      }
      return won && held == kGrant * static_cast<std::int64_t>(stayers.size()) + 100;
    }));
    const auto a = Account("asha" + tag);
    EXPECT_EQ(a.balance + a.atTables, c.keep - 100);
    EXPECT_TRUE(LedgerOk());
    clients_.clear();
  }
}

TEST_F(TableRoomTest, EveryResultAClientSeesIsAlreadyBooked) {
  RecordingClient& asha = Login("asha");
  RecordingClient& bina = Login("bina");
  SeatAndRun({&asha, &bina});
  const auto booked = [&] {
    return Account("asha").atTables + Account("bina").atTables == 2 * kGrant &&
           Account("asha").atTables != kGrant;
  };
  // Another writer holds the store: no hand can be booked until it lets go, so no result may be told.
  store::SqliteDatabase writer;
  std::string error;
  ASSERT_TRUE(writer.Open(folder_ / "teenpatti.sqlite3", false, error)) << error;
  ASSERT_TRUE(writer.Execute("BEGIN IMMEDIATE")) << writer.LastError();
  const std::size_t results = ResultCount(asha);
  RecordingClient* onTurn = nullptr;
  ASSERT_TRUE(Pump([&] {
    for (RecordingClient* c : {&asha, &bina}) {
      if (UserBool(asha, Me(*c), "turn")) onTurn = c;
    }
    return onTurn != nullptr;
  }));
  Command(*onTurn, "pack");
  // Well within the store's busy wait: the server is still waiting to book the hand.
  const bool toldWhileUnbooked =
      Pump([&] { return ResultCount(asha) > results || ResultCount(bina) > results; },
           std::chrono::milliseconds(500));
  EXPECT_FALSE(toldWhileUnbooked) << "a result reached a client before its hand was booked";
  ASSERT_TRUE(writer.Execute("ROLLBACK"));
  ASSERT_TRUE(Pump([&] { return ResultCount(asha) > results && ResultCount(bina) > results; }));
  EXPECT_TRUE(booked());
  for (RecordingClient* c : {&asha, &bina})
    EXPECT_EQ(static_cast<double>(Account(names_[c]).atTables), Chips(asha, Me(*c))) << names_[c];
}

TEST_F(TableRoomTest, AHandWaitingForTheStoreHoldsUpNoOtherTable) {
  // On one network thread, a table that waited for the store there would stop every other table.
  StopServer();
  networkThreads_ = 1;
  StartServer();
  RecordingClient& asha = Login("asha");
  RecordingClient& bina = Login("bina");
  RecordingClient& chen = Login("chen");
  RecordingClient& dara = Login("dara");
  SeatAndRun({&asha, &bina});
  ASSERT_TRUE(JoinByBoot(chen, 500));
  ASSERT_TRUE(JoinByBoot(dara, 500));
  ASSERT_TRUE(Pump([&] { return RoomString(chen, "gameState") == "Running"; }));
  store::SqliteDatabase writer;
  std::string error;
  ASSERT_TRUE(writer.Open(folder_ / "teenpatti.sqlite3", false, error)) << error;
  ASSERT_TRUE(writer.Execute("BEGIN IMMEDIATE")) << writer.LastError();
  RecordingClient* onTurn = nullptr;
  ASSERT_TRUE(Pump([&] {
    for (RecordingClient* c : {&asha, &bina}) {
      if (UserBool(asha, Me(*c), "turn")) onTurn = c;
    }
    return onTurn != nullptr;
  }));
  const std::size_t results = ResultCount(asha);
  Command(*onTurn, "pack");
  // The pack that ends the hand is handled: its booking waits for the store from here on.
  ASSERT_TRUE(Pump([&] { return UserBool(asha, Me(*onTurn), "isPacked"); }));
  // The other table plays on, well within the store's busy wait.
  Command(chen, "see_cards");
  const bool answered = Pump([&] { return UserBool(dara, Me(chen), "isCardSeen"); }, std::chrono::seconds(2));
  EXPECT_TRUE(answered) << "a table waiting for the store held up another table";
  EXPECT_EQ(ResultCount(asha), results);
  ASSERT_TRUE(writer.Execute("ROLLBACK"));
  ASSERT_TRUE(Pump([&] { return ResultCount(asha) > results; }));
}

TEST_F(TableRoomTest, ASeatTheStoreHoldsOtherwiseIsLoggedAfterTheHand) {
  testsupport::LogCapture log;
  RecordingClient& asha = Login("asha");
  RecordingClient& bina = Login("bina");
  SeatAndRun({&asha, &bina});
  // Behind the table's back 10 of Bina's stake go back to her balance.
  const auto key = tables_->Tables().front()->LedgerKey();
  ASSERT_TRUE(module_.store->CashOut(Account("bina").id, key, 10).ok);
  PackUntilResult({&asha, &bina});
  ASSERT_TRUE(Pump([&] { return log.Contains("STAKES DISAGREE after hand 1"); }));
  EXPECT_TRUE(log.Contains("chips of account " + std::to_string(Account("bina").id)));
  // Put right before the server stops, so that its shutdown audit finds nothing.
  ASSERT_TRUE(module_.store->BuyIn(Account("bina").id, key, 10).ok);
}

TEST_F(TableRoomTest, EachNewHandClearsTheCardsItsPlayersWereShown) {
  RecordingClient& asha = Login("asha");
  RecordingClient& bina = Login("bina");
  SeatAndRun({&asha, &bina});
  for (RecordingClient* c : {&asha, &bina})
    Command(*c, "see_cards");
  ASSERT_TRUE(Pump([&] {
    return !UserString(asha, Me(asha), "cards").empty() && !UserString(bina, Me(bina), "cards").empty();
  }));
  PackUntilResult({&asha, &bina});
  // The second hand: nobody keeps the first hand's cards.
  ASSERT_TRUE(Pump([&] { return StateCount(asha, "Start") >= 2 && StateCount(bina, "Start") >= 2; }));
  ASSERT_TRUE(Pump([&] {
    return UserString(asha, Me(asha), "cards").empty() && UserString(bina, Me(bina), "cards").empty();
  }));
  Settle(Raw(All()));
  for (RecordingClient* c : {&asha, &bina}) {
    for (RecordingClient* other : {&asha, &bina})
      EXPECT_TRUE(UserString(*c, Me(*other), "cards").empty()) << names_[c] << " of " << names_[other];
  }
}

}  // namespace
}  // namespace server::game::test
