// A player whose connection breaks keeps his seat and hand for the reconnect hold: a new login of the
// account comes back to them; after the hold the seat is freed and cashed out as after a leave.

#include <gtest/gtest.h>

#include "tests/server/game/GameFixture.h"

namespace server::game::test {
namespace {

class SeatHoldTest : public GameFixture {
 protected:
  struct Hand {
    RecordingClient* onTurn = nullptr;
    RecordingClient* waiting = nullptr;
  };
  // asha and bina at one table of boot 100, the hand running.
  Hand Running() {
    RecordingClient& asha = Login("asha");
    RecordingClient& bina = Login("bina");
    EXPECT_TRUE(JoinByBoot(asha, 100));
    EXPECT_TRUE(JoinByBoot(bina, 100));
    EXPECT_TRUE(Pump([&] {
      return RoomString(asha, "gameState") == "Running" &&
             (UserBool(asha, Me(asha), "turn") || UserBool(asha, Me(bina), "turn"));
    }));
    if (UserBool(asha, Me(asha), "turn")) return {&asha, &bina};
    return {&bina, &asha};
  }
  // Breaks the client's connection the way a network does and waits until the server holds him.
  void Cut(RecordingClient& c) {
    const std::size_t held = server_->GetZone().HeldCount();
    c->Abort();
    ASSERT_TRUE(Pump([&] { return server_->GetZone().HeldCount() == held + 1; }));
  }
  // A new connection of the account, once its rooms are back.
  RecordingClient& Return(const std::string& name) {
    RecordingClient& c = Login(name);
    const auto logins = c.Of(ServerEventType::kLogin);
    EXPECT_FALSE(logins.empty() || logins.back().returnedRooms.empty()) << name << " came back to nothing";
    EXPECT_TRUE(c.WaitFor(ServerEventType::kRoomJoin));
    return c;
  }
  static double Chips(RecordingClient& c, std::int32_t user) {
    auto v = UserVar(c, user, "chips");
    return v && v->Type() == protocol::ValueType::kDouble ? v->GetDoubleValue() : -1;
  }
  static int Slot(RecordingClient& c, std::int32_t user) {
    auto v = UserVar(c, user, "slot");
    return v && v->Type() == protocol::ValueType::kInt ? v->GetIntValue() : -1;
  }

  // Cuts one of the two players mid-hand (the one on turn, or the other) after he has seen his cards, and
  // brings him back on a new connection: same user, seat, cards and chips, nobody entering or leaving.
  void CutMidHandAndReturn(bool cutOnTurn) {
    const Hand hand = Running();
    RecordingClient& cut = cutOnTurn ? *hand.onTurn : *hand.waiting;
    RecordingClient& stays = cutOnTurn ? *hand.waiting : *hand.onTurn;
    const std::string name = names_[&cut];
    const std::int32_t id = Me(cut);
    Command(cut, "see_cards");
    ASSERT_TRUE(
        Pump([&] { return !UserString(cut, id, "cards").empty() && UserBool(stays, id, "isCardSeen"); }));
    const std::string cards = UserString(cut, id, "cards");
    const double chips = Chips(cut, id);
    const int slot = Slot(cut, id);
    const std::string table = TableOf(stays)->Name();
    stays.events.clear();

    Cut(cut);
    // The others still see him in his seat.
    EXPECT_TRUE(TableOf(stays)->GetUserById(id));

    RecordingClient& back = Return(name);
    EXPECT_EQ(Me(back), id);
    ASSERT_TRUE(TableOf(back));
    EXPECT_EQ(TableOf(back)->Name(), table);
    EXPECT_EQ(TableOf(back)->GetUserList().size(), 2u);
    EXPECT_EQ(RoomString(back, "gameState"), "Running");
    EXPECT_EQ(Slot(back, id), slot);
    EXPECT_EQ(Chips(back, id), chips);
    EXPECT_EQ(UserBool(back, id, "turn"), cutOnTurn);
    // His cards again, to him alone; the other hand stays hidden.
    ASSERT_TRUE(Pump([&] { return UserString(back, id, "cards") == cards; }));
    EXPECT_TRUE(UserString(back, Me(stays), "cards").empty());
    EXPECT_TRUE(UserString(stays, id, "cards").empty());
    // No re-deal and no second player: the others saw nobody come or go.
    EXPECT_EQ(stays.Count(ServerEventType::kUserEnterRoom), 0u);
    EXPECT_EQ(stays.Count(ServerEventType::kUserExitRoom), 0u);
    EXPECT_FALSE(Saw(stays, "DistributeCards"));
    EXPECT_EQ(server_->GetZone().HeldCount(), 0u);

    // The hand plays on from the new connection.
    RecordingClient& actor = cutOnTurn ? back : stays;
    Command(actor, "pack");
    ASSERT_TRUE(Pump([&] { return Saw(stays, "Result") && Saw(back, "Result"); }));
    const std::string winner = names_[cutOnTurn ? &stays : &back];
    const std::string loser = cutOnTurn ? name : names_[&stays];
    ASSERT_TRUE(Pump(
        [&] { return Account(winner).atTables == kGrant + 100 && Account(loser).atTables == kGrant - 100; }));
    EXPECT_TRUE(LedgerOk());
  }
};

TEST_F(SeatHoldTest, ACutDuringHisOwnTurnKeepsSeatCardsAndChipsForTheReturn) {
  CutMidHandAndReturn(true);
}

TEST_F(SeatHoldTest, ACutDuringAnotherPlayersTurnKeepsSeatCardsAndChipsForTheReturn) {
  CutMidHandAndReturn(false);
}

TEST_F(SeatHoldTest, ALoginWhileTheOldConnectionLivesTakesTheSeatOver) {
  const Hand hand = Running();
  RecordingClient& old = *hand.waiting;
  const std::int32_t id = Me(old);
  RecordingClient& back = Return(names_[&old]);
  EXPECT_EQ(Me(back), id);
  ASSERT_TRUE(old.WaitFor(ServerEventType::kConnectionLost));
  EXPECT_EQ(old.Of(ServerEventType::kConnectionLost).back().reason, "replaced");
  // The old connection's end frees nothing.
  netlib::test::Settle(Raw(All()));
  EXPECT_TRUE(TableOf(*hand.onTurn)->GetUserById(id));
  EXPECT_EQ(server_->GetZone().HeldCount(), 0u);
  EXPECT_EQ(server_->GetZone().UserCount(), 2u);
}

class ShortTurnSeatHoldTest : public SeatHoldTest {
 protected:
  void Configure(GameConfig& config) override { config.table.turnSeconds = 40; }  // one second
};

TEST_F(ShortTurnSeatHoldTest, AHeldPlayersTurnRunsOutAndPacksLikeAnyonesWhoDoesNotAct) {
  const Hand hand = Running();
  RecordingClient& cut = *hand.onTurn;
  RecordingClient& stays = *hand.waiting;
  const std::string name = names_[&cut];
  const std::int32_t id = Me(cut);
  Cut(cut);
  ASSERT_TRUE(Pump([&] { return Saw(stays, "Result"); }));
  EXPECT_TRUE(UserBool(stays, Me(stays), "winner"));
  ASSERT_TRUE(Pump([&] { return Account(name).atTables == kGrant - 100; }));
  // Still his seat, with what the hand left him.
  RecordingClient& back = Return(name);
  EXPECT_EQ(Me(back), id);
  ASSERT_TRUE(Pump([&] { return Chips(back, id) == static_cast<double>(kGrant - 100); }));
  EXPECT_TRUE(TableOf(stays)->GetUserById(id));
  EXPECT_TRUE(LedgerOk());
}

class ShortHoldSeatHoldTest : public SeatHoldTest {
 protected:
  void ConfigureNet(server::net::ServerConfig& config) override {
    config.reconnectHold = std::chrono::seconds(1);
  }
};

TEST_F(ShortHoldSeatHoldTest, WhenTheHoldRunsOutTheSeatIsFreedAndTheStakeBooked) {
  const Hand hand = Running();
  RecordingClient& cut = *hand.waiting;
  RecordingClient& stays = *hand.onTurn;
  const std::string name = names_[&cut];
  const std::int32_t id = Me(cut);
  Cut(cut);
  // Gone from the table once the hold is over: he packed, his boot stays in the pot.
  ASSERT_TRUE(Pump([&] { return !TableOf(stays)->GetUserById(id); }));
  ASSERT_TRUE(Pump([&] { return Saw(stays, "Result"); }));
  ASSERT_TRUE(Pump([&] { return Account(name).atTables == 0 && Account(name).balance == kGrant - 100; }));
  ASSERT_TRUE(Pump([&] { return Account(names_[&stays]).atTables == kGrant + 100; }));
  EXPECT_EQ(server_->GetZone().HeldCount(), 0u);
  // A login now is a new one: a new user, seated nowhere.
  RecordingClient& later = Login(name);
  EXPECT_NE(Me(later), id);
  EXPECT_TRUE(later.Of(ServerEventType::kLogin).back().returnedRooms.empty());
  EXPECT_TRUE(LedgerOk());
}

TEST_F(SeatHoldTest, AGoodbyeFreesTheSeatAtOnce) {
  const Hand hand = Running();
  RecordingClient& leaver = *hand.waiting;
  const std::int32_t id = Me(leaver);
  leaver->Disconnect();
  ASSERT_TRUE(Pump([&] { return !TableOf(*hand.onTurn)->GetUserById(id); }));
  EXPECT_EQ(server_->GetZone().HeldCount(), 0u);
}

}  // namespace
}  // namespace server::game::test
