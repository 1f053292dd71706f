// What a table allows and refuses during a hand, and how each way of ending a hand pays out.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "server/table/Table.h"
#include "tests/server/table/TableFixture.h"

namespace server {
namespace {

using testing::GameStates;
using testing::LastPublic;
using testing::Responses;
using testing::SchemaViolation;
using testing::TableHarness;
using testing::Value;

// Three players, dealt in this order: player 2 (first to act), player 3, player 1 (the dealer).
const std::vector<std::string> kThreeHands = {
    "SPADES ACE,HEARTS KING,CLUBS QUEEN",          // player 2: a sequence
    "HEARTS CARD_2,CLUBS CARD_7,DIAMONDS CARD_9",  // player 3: nine high
    "DIAMONDS ACE,CLUBS KING,HEARTS QUEEN",        // player 1: the same sequence as player 2
};

// What a refused action must leave as it was. The players' variables are kept in seat listing
// order, without ids.
struct Snapshot {
  Table::VariableMap room;
  std::vector<Table::VariableMap> users;
  std::int64_t chips = 0;
  std::optional<UserId> toAct;
  GameState state = GameState::Stop;

  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

Snapshot Take(const Table& table) {
  Snapshot s{table.RoomVariables(), {}, table.ChipsOnTable(), table.ToAct(), table.State()};
  for (UserId p : table.Players())
    s.users.push_back(*table.UserVariables(p));
  return s;
}

// One refused action: prepare brings the table into position, act makes the request, and who is
// the player expected to receive the error, even when he has no seat.
struct Refusal {
  const char* name;
  int players;
  std::function<void(Table&)> prepare;
  UserId who;
  std::function<CommandResult(Table&)> act;
  std::string message;
};

TEST(TableRulesTest, EveryIllegalActionIsRefusedAndChangesNothing) {
  // The request takes the stake first, then the flags for a blind bet, a show and a table show.
  // These two helpers leave both show flags off.
  auto blind = [](std::int64_t bet) { return BetRequest{bet, true, false, false}; };
  auto seen = [](std::int64_t bet) { return BetRequest{bet, false, false, false}; };
  const std::vector<Refusal> cases = {
      {"out of turn", 3, [](Table&) {}, 3, [&](Table& t) { return t.PlaceBet(3, blind(100)); },
       "It is not your turn."},
      {"pack out of turn", 3, [](Table&) {}, 1, [](Table& t) { return t.Pack(1); }, "It is not your turn."},
      {"stake below", 3, [](Table&) {}, 2, [&](Table& t) { return t.PlaceBet(2, blind(50)); },
       "Bet must be 100 or 200."},
      {"stake between", 3, [](Table&) {}, 2, [&](Table& t) { return t.PlaceBet(2, blind(150)); },
       "Bet must be 100 or 200."},
      {"stake above", 3, [](Table&) {}, 2, [&](Table& t) { return t.PlaceBet(2, blind(400)); },
       "Bet must be 100 or 200."},
      {"seen stake", 3, [](Table& t) { t.SeeCards(2); }, 2,
       [&](Table& t) { return t.PlaceBet(2, seen(100)); }, "Bet must be 200 or 400."},
      {"blind flag from a seen player", 3, [](Table& t) { t.SeeCards(2); }, 2,
       [&](Table& t) { return t.PlaceBet(2, blind(200)); }, "You have seen your cards: bet seen."},
      {"seen flag from a blind player", 3, [](Table&) {}, 2,
       [&](Table& t) { return t.PlaceBet(2, seen(100)); }, "You have not seen your cards: bet blind."},
      {"over the maximum bet", 3,
       [&](Table& t) {
         // Each bet doubles the one before, from 200 to 800. The next 1600 would be a proper
         // doubling of 800, so the table's maximum is the only reason left to refuse it.
         t.PlaceBet(2, blind(200));
         t.PlaceBet(3, blind(400));
         t.PlaceBet(1, blind(800));
       },
       2, [&](Table& t) { return t.PlaceBet(2, blind(1600)); }, "Bet is over the table's maximum of 800."},
      {"show with three players in", 3, [](Table&) {}, 2,
       [](Table& t) {
         return t.PlaceBet(2, {100, false, true, false});
       },
       "Show needs exactly two players in the hand."},
      {"side show by a blind player", 3, [](Table&) {}, 2, [](Table& t) { return t.SideShow(2, 200, false); },
       "See your cards before asking for a side show."},
      {"side show to a blind player", 3, [](Table& t) { t.SeeCards(2); }, 2,
       [](Table& t) { return t.SideShow(2, 200, false); }, "The previous player has not seen his cards."},
      {"side show with two players in", 2,
       [](Table& t) {
         // Both players have seen their cards, so the refusal can only come from the number of
         // players in the hand.
         t.SeeCards(2);
         t.SeeCards(1);
       },
       2, [](Table& t) { return t.SideShow(2, 200, false); },
       "Side show needs more than two players in the hand; ask for a show."},
      {"side show answer not asked", 3, [](Table&) {}, 1,
       [](Table& t) { return t.SideShowResponse(1, true); }, "No side show was asked of you."},
      {"see cards twice", 3, [](Table& t) { t.SeeCards(3); }, 3, [](Table& t) { return t.SeeCards(3); },
       "You have already seen your cards."},
      {"a packed player bets", 3, [&](Table& t) { t.Pack(2); }, 2,
       [&](Table& t) { return t.PlaceBet(2, blind(100)); }, "You are not playing this hand."},
      {"not seated", 3, [](Table&) {}, 42, [](Table& t) { return t.Pack(42); },
       "You are not seated at this table."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TableHarness h;
    // Hands are listed in dealing order with the dealer last. With two players the middle hand
    // drops out, so player 2 and dealer 1 keep the same cards in every case.
    std::vector<std::string> hands(kThreeHands.begin(), kThreeHands.begin() + (c.players == 2 ? 1 : 2));
    hands.push_back(kThreeHands[2]);
    h.Deal(hands, c.players);
    c.prepare(h.table);
    // Clears the events of the deal and of the preparation, so that what is left belongs to the
    // refused action.
    h.table.TakeEvents();
    const Snapshot before = Take(h.table);
    const CommandResult result = c.act(h.table);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, c.message);
    const auto events = h.table.TakeEvents();
    // Fatal, because the next line reads the first event.
    ASSERT_EQ(events.size(), 1u);
    const auto& error = std::get<TableResponse>(events[0]);
    EXPECT_EQ(error.cmd, "error");
    EXPECT_EQ(error.audience.users, std::vector<UserId>{c.who});
    EXPECT_EQ(std::get<std::string>(*Value(error.params, "message")), c.message);
    EXPECT_EQ(SchemaViolation(events), "");
    EXPECT_TRUE(Take(h.table) == before);
  }
}

TEST(TableRulesTest, MoreThanHeldIsRefused) {
  TableHarness h;
  h.random.SetTop(testing::DealOrder(kThreeHands));
  h.table.Join({1, "One", "", 10000});
  // The boot of 100 leaves player 2 with 150. A blind 200 is a permitted stake at this point, but
  // more than he has.
  h.table.Join({2, "Two", "", 250});
  h.table.Join({3, "Three", "", 10000});
  h.RunToState(GameState::Running);
  h.table.TakeEvents();
  const Snapshot before = Take(h.table);
  const auto result = h.table.PlaceBet(2, {200, true, false, false});
  EXPECT_EQ(result.message, "Not enough chips: 200 needed, 150 held.");
  EXPECT_TRUE(Take(h.table) == before);
  // The same player may still bet 100, so the refusal cost him neither his turn nor any chips.
  EXPECT_TRUE(h.table.PlaceBet(2, {100, true, false, false}).ok);
}

TEST(TableRulesTest, BlindBetsStopAtTheBlindLimit) {
  TableSettings s = TableHarness::Quick();
  // The limit counts per player: all three may bet blind once, and only player 2's second blind
  // bet is refused.
  s.maxBlinds = 1;
  TableHarness h(s);
  h.Deal(kThreeHands, 3);
  ASSERT_TRUE(h.table.PlaceBet(2, {100, true, false, false}).ok);
  ASSERT_TRUE(h.table.PlaceBet(3, {100, true, false, false}).ok);
  ASSERT_TRUE(h.table.PlaceBet(1, {100, true, false, false}).ok);
  EXPECT_EQ(h.table.PlaceBet(2, {100, true, false, false}).message,
            "Only 1 blind bets are allowed: see your cards.");
  ASSERT_TRUE(h.table.SeeCards(2).ok);
  // The seen bet is 200, twice the blind stake of 100. The turn stayed with player 2 through the
  // refusal and the look at his cards.
  EXPECT_TRUE(h.table.PlaceBet(2, {200, false, false, false}).ok);
}

TEST(TableRulesTest, ActionsBeforeTheDealEndsAreRefused) {
  TableHarness h;
  h.Seat(3);
  // Stops while the boots are being collected, a state in which a hand has begun but nobody may
  // act yet.
  h.RunToState(GameState::CollectBootAmount);
  EXPECT_EQ(h.table.PlaceBet(2, {100, true, false, false}).message, "The cards are still being dealt.");
  EXPECT_EQ(h.table.SeeCards(2).message, "The cards are still being dealt.");
  // A single player cannot start a hand, so the refusal has a different reason here than at a
  // table that is dealing.
  TableHarness stopped;
  stopped.Seat(1);
  EXPECT_EQ(stopped.table.PlaceBet(1, {100, true, false, false}).message, "No hand is being played.");
}

TEST(TableRulesTest, ShowWithTwoLeftRevealsBothAndTheAskerLosesATie) {
  TableHarness h;
  // Player 2 and dealer 1 hold the same A-K-Q, so the rule for ties decides the winner.
  h.Deal({kThreeHands[0], kThreeHands[2]}, 2);
  const std::int64_t chips = h.table.ChipsOnTable();
  h.table.TakeEvents();
  EXPECT_TRUE(std::get<bool>(h.table.RoomVariables().at("isShowAvailable")));
  ASSERT_TRUE(h.table.PlaceBet(2, {100, false, true, false}).ok);  // blind show at the blind stake
  const auto events = h.table.TakeEvents();
  EXPECT_EQ(SchemaViolation(events), "");
  EXPECT_EQ(GameStates(events), std::vector<std::string>{"Result"});
  // Both hands reach the whole room before the result is announced.
  std::size_t cardsSeen = 0;
  // The order of events is what counts here. The counter grows as the loop goes, so at the result
  // notification it holds just the hands revealed before it.
  for (const auto& e : events) {
    if (const auto* u = std::get_if<UserVariablesChange>(&e); u && Value(u->variables, "cards")) {
      EXPECT_TRUE(u->audience.everyone);
      ++cardsSeen;
    }
    if (const auto* r = std::get_if<TableResponse>(&e);
        r && r->cmd == "notification" && Value(r->params, "game-state")) {
      EXPECT_EQ(cardsSeen, 2u);
      EXPECT_FALSE(std::get<bool>(*Value(r->params, "game_over")));
    }
  }
  EXPECT_EQ(std::get<std::string>(h.table.UserVariables(1)->at("cards")), kThreeHands[2]);
  EXPECT_TRUE(std::get<bool>(h.table.UserVariables(1)->at("winner")));
  EXPECT_FALSE(std::get<bool>(h.table.UserVariables(2)->at("winner")));
  // The pot is 300: two boots of 100 and the 100 paid for the show. Player 1 paid only his boot
  // and takes it all.
  EXPECT_EQ(*h.table.ChipsOf(1), 10000 - 100 + 300);
  EXPECT_EQ(h.table.ChipsOnTable(), chips);
}

TEST(TableRulesTest, ShowWithTheBetterHandWins) {
  TableHarness h;
  // A 5-6-7 in one suit is a pure sequence and beats the dealer's mixed A-K-Q, so this time the
  // asker wins without a tie.
  h.Deal({"CLUBS CARD_5,CLUBS CARD_6,CLUBS CARD_7", kThreeHands[2]}, 2);
  ASSERT_TRUE(h.table.SeeCards(2).ok);
  ASSERT_TRUE(h.table.PlaceBet(2, {400, false, true, false}).ok);  // seen: twice or four times the stake
  EXPECT_TRUE(std::get<bool>(h.table.UserVariables(2)->at("winner")));
  // The two boots and the show of 400 make a pot of 600, which leaves the winner with 10100.
  EXPECT_EQ(*h.table.ChipsOf(2), 10000 - 100 - 400 + 600);
}

// Leaves the table waiting for player 2's answer. Both players have seen their cards, which a side
// show requires, and the request itself has put 200 into the pot.
struct SideShowHarness : TableHarness {
  // Player 2 sees and bets 200 seen; player 3 sees and asks player 2 for a side show at 200.
  explicit SideShowHarness(std::vector<std::string> hands = kThreeHands) {
    Deal(hands, 3);
    // The checks in here are non-fatal because gtest's fatal ones return from the function, which
    // a constructor does not allow.
    EXPECT_TRUE(table.SeeCards(2).ok);
    EXPECT_TRUE(table.PlaceBet(2, {200, false, false, false}).ok);
    EXPECT_TRUE(table.SeeCards(3).ok);
    EXPECT_TRUE(table.ViewFor(3)->sideShowAvailable);
    EXPECT_TRUE(std::get<bool>(table.UserVariables(3)->at("sideShowAvailable")));
    table.TakeEvents();
    EXPECT_TRUE(table.SideShow(3, 200, false).ok);
    // The turn passes back to the player who was asked, although player 3 made the last move.
    EXPECT_EQ(table.ToAct(), 2);
    EXPECT_TRUE(std::get<bool>(table.UserVariables(2)->at("sideShowTurn")));
    EXPECT_TRUE(std::get<bool>(table.UserVariables(2)->at("isSideShowPlayer")));
    EXPECT_TRUE(std::get<bool>(table.UserVariables(3)->at("isSideShowPlayer")));
    // A test that uses this harness sees only the events that follow its own answer.
    table.TakeEvents();
  }
};

TEST(TableRulesTest, AcceptedSideShowShowsTheTwoHandsToEachOtherAndTheLowerPacks) {
  SideShowHarness h;
  ASSERT_TRUE(h.table.SideShowResponse(2, true).ok);
  auto events = h.table.TakeEvents();
  EXPECT_EQ(SchemaViolation(events), "");
  int exchanged = 0;
  for (const auto& e : events) {
    if (const auto* u = std::get_if<UserVariablesChange>(&e); u && Value(u->variables, "cards")) {
      ASSERT_FALSE(u->audience.everyone);
      ASSERT_EQ(u->audience.users.size(), 1u);
      // The event is about the owner of the cards but goes to one other player. The third player
      // gets neither hand.
      EXPECT_NE(u->audience.users[0], u->user);  // each sees the other's hand
      ++exchanged;
    }
  }
  EXPECT_EQ(exchanged, 2);
  const auto accepts = Responses(events, "notification");
  ASSERT_EQ(accepts.size(), 1u);
  EXPECT_EQ(std::get<std::string>(*Value(accepts[0]->params, "from_id")), "3");
  EXPECT_EQ(std::get<std::string>(*Value(accepts[0]->params, "to_id")), "2");
  EXPECT_TRUE(Value(accepts[0]->params, "side_show_accept"));
  // Between the answer and the next tick nobody is to act, so the loser is still in the hand at
  // this point.
  EXPECT_EQ(h.table.ToAct(), std::nullopt);  // the loser packs on the next tick

  h.table.Tick();
  events = h.table.TakeEvents();
  EXPECT_TRUE(std::get<bool>(*LastPublic(events, 3, "isPacked")));  // nine high loses to the sequence
  EXPECT_FALSE(std::get<bool>(h.table.UserVariables(2)->at("isSideShowPlayer")));
  // With player 3 packed the turn goes to player 1, and two players are left, which makes a show
  // available.
  EXPECT_EQ(h.table.ToAct(), 1);
  EXPECT_TRUE(std::get<bool>(h.table.RoomVariables().at("isShowAvailable")));

  // The next hand clears each hand for exactly those who were shown it privately: its owner and the
  // other player of the side show. (The room only ever held "" for them.)
  ASSERT_TRUE(h.table.Pack(1).ok);
  h.table.TakeEvents();
  h.RunToState(GameState::CollectBootAmount);
  std::map<UserId, std::vector<UserId>> cleared;
  for (const auto& e : h.table.TakeEvents()) {
    const auto* u = std::get_if<UserVariablesChange>(&e);
    // Keeps only the private changes of a hand; those meant for the whole room are not part of
    // this check.
    if (!u || u->audience.everyone || !Value(u->variables, "cards")) continue;
    EXPECT_EQ(std::get<std::string>(*Value(u->variables, "cards")), "");
    auto users = u->audience.users;
    // The order of the audience carries no meaning, so it is sorted before the comparison.
    std::sort(users.begin(), users.end());
    cleared[u->user] = users;
  }
  const std::map<UserId, std::vector<UserId>> expected = {{2, {2, 3}}, {3, {2, 3}}};
  EXPECT_EQ(cleared, expected);
}

TEST(TableRulesTest, TheAskerOfASideShowLosesATie) {
  // Player 3 holds the same sequence as player 2.
  SideShowHarness h(
      {kThreeHands[0], "HEARTS ACE,SPADES KING,DIAMONDS QUEEN", "CLUBS CARD_2,CLUBS CARD_3,HEARTS CARD_9"});
  ASSERT_TRUE(h.table.SideShowResponse(2, true).ok);
  // The loser packs on the tick and not on the answer, so the checks below need this step first.
  h.table.Tick();
  EXPECT_TRUE(std::get<bool>(h.table.UserVariables(3)->at("isPacked")));
  EXPECT_FALSE(std::get<bool>(h.table.UserVariables(2)->at("isPacked")));
}

TEST(TableRulesTest, ARejectedOrUnansweredSideShowShowsNothingAndMovesOn) {
  // The flag says whether player 2 answers at all, not what he says: true sends a refusal, false
  // lets his time run out.
  for (bool answer : {true, false}) {
    SideShowHarness h;
    if (answer) {
      ASSERT_TRUE(h.table.SideShowResponse(2, false).ok);
    } else {
      // The answer has the same time limit as an ordinary turn.
      for (int i = 0; i < h.settings.turnSeconds; ++i)
        h.table.Tick();
    }
    const auto events = h.table.TakeEvents();
    for (const auto& e : events) {
      if (const auto* u = std::get_if<UserVariablesChange>(&e)) {
        EXPECT_FALSE(Value(u->variables, "cards"));
      }
    }
    // Silence is recorded in the same way as a spoken refusal.
    EXPECT_EQ(std::get<std::string>(*LastPublic(events, 2, "lastAction")), "Rejected");
    EXPECT_FALSE(std::get<bool>(h.table.UserVariables(2)->at("sideShowTurn")));
    // Unlike an ordinary turn that runs out, this one does not pack the silent player.
    EXPECT_FALSE(std::get<bool>(h.table.UserVariables(2)->at("isPacked")));
    EXPECT_FALSE(std::get<bool>(h.table.UserVariables(3)->at("isPacked")));
    // Asking used up player 3's turn, so play goes on to player 1 and does not return to the
    // asker.
    EXPECT_EQ(h.table.ToAct(), 1);
  }
}

TEST(TableRulesTest, TableShowCostsTheLastBetPerOpponentAndTheBestWins) {
  TableHarness t;
  t.Deal({"HEARTS CARD_2,CLUBS CARD_7,DIAMONDS CARD_9", "SPADES CARD_4,HEARTS CARD_4,CLUBS CARD_4",
          kThreeHands[2]},
         3);
  const std::int64_t chips = t.table.ChipsOnTable();
  ASSERT_TRUE(t.table.SeeCards(2).ok);
  // The stake is 100, doubled because player 2 has seen his cards, and paid for each of two
  // opponents: 400 in all.
  EXPECT_EQ(t.table.ViewFor(2)->tableShowCost, 100 * 2 * 2);
  // The bet is given as 0 because the table works out the price of a table show by itself.
  ASSERT_TRUE(t.table.PlaceBet(2, {0, false, false, true}).ok);
  const auto events = t.table.TakeEvents();
  EXPECT_EQ(SchemaViolation(events), "");
  EXPECT_TRUE(std::get<bool>(t.table.UserVariables(3)->at("winner")));
  // The trail of fours takes the three boots and the asker's 400, which makes 10600 chips.
  EXPECT_EQ(*t.table.ChipsOf(3), 10000 - 100 + 300 + 400);
  EXPECT_EQ(*t.table.ChipsOf(2), 10000 - 100 - 400);
  EXPECT_EQ(t.table.ChipsOnTable(), chips);
}

TEST(TableRulesTest, TableShowTiesGoAgainstTheAskerAndEqualOthersShare) {
  TableHarness h;
  // Players 2 and 1 hold the same sequence; player 3 nine high. Player 2 asks, so player 1 wins.
  h.Deal(kThreeHands, 3);
  // Equal hands do not share when one of them belongs to the asker: he drops out of the tie and
  // player 1 wins alone.
  ASSERT_TRUE(h.table.PlaceBet(2, {0, false, false, true}).ok);
  EXPECT_TRUE(std::get<bool>(h.table.UserVariables(1)->at("winner")));
  EXPECT_FALSE(std::get<bool>(h.table.UserVariables(2)->at("winner")));

  // Player 3 asks: players 1 and 2 tie for best and share 300 + 200.
  TableHarness s;
  s.Deal(kThreeHands, 3);
  ASSERT_TRUE(s.table.PlaceBet(2, {100, true, false, false}).ok);
  // Here the asker holds the worst hand, so the tie is between two players who did not ask.
  ASSERT_TRUE(s.table.PlaceBet(3, {0, false, false, true}).ok);
  EXPECT_TRUE(std::get<bool>(s.table.UserVariables(1)->at("winner")));
  EXPECT_TRUE(std::get<bool>(s.table.UserVariables(2)->at("winner")));
  // The pot is 600: 300 in boots, 100 from player 2, and 200 from player 3, who pays the blind
  // stake for each of two opponents. Half of it is 300.
  EXPECT_EQ(std::get<double>(s.table.UserVariables(1)->at("lastWinningAmount")), 300.0);
  EXPECT_EQ(*s.table.ChipsOf(2), 10000 - 200 + 300);
}

TEST(TableRulesTest, ReachingThePotLimitShowsEveryHand) {
  TableSettings settings = TableHarness::Quick();
  settings.potLimit = 600;
  TableHarness h(settings);
  h.Deal(kThreeHands, 3);
  const std::int64_t chips = h.table.ChipsOnTable();
  // Three boots and this 200 make 500, still under the limit of 600, so the hand goes on.
  ASSERT_TRUE(h.table.PlaceBet(2, {200, true, false, false}).ok);  // pot 500
  h.table.TakeEvents();
  // The bet itself is accepted and paid in full even though it carries the pot past the limit. The
  // hand ends after it, not before.
  ASSERT_TRUE(h.table.PlaceBet(3, {200, true, false, false}).ok);  // pot 700
  const auto events = h.table.TakeEvents();
  EXPECT_EQ(GameStates(events), std::vector<std::string>{"Result"});
  EXPECT_FALSE(std::get<bool>(*Value(Responses(events, "notification").back()->params, "game_over")));
  // Players 1 and 2 tie for best and share the pot; the odd chip would go to player 2, first after the
  // dealer.
  EXPECT_EQ(std::get<double>(h.table.UserVariables(1)->at("lastWinningAmount")), 350.0);
  EXPECT_EQ(std::get<double>(h.table.UserVariables(2)->at("lastWinningAmount")), 350.0);
  EXPECT_EQ(h.table.ChipsOnTable(), chips);
  EXPECT_EQ(h.table.Pot(), 0);
}

TEST(TableRulesTest, EveryWayOfEndingAHandSettlesItBeforeTellingTheResult) {
  const auto nothing = [](Table&) {};
  struct Case {
    // The first function only sets the scene, and its events are thrown away. The second must end
    // the hand by itself, since the table has to be in the Result state right after it.
    const char* name;
    std::function<void(Table&)> before;
    std::function<void(Table&)> end;  // its events are checked
  };
  const std::vector<Case> cases = {
      {"all others pack", [](Table& t) { t.Pack(2); }, [](Table& t) { t.Pack(3); }},
      {"all others leave", [](Table& t) { t.Leave(2); }, [](Table& t) { t.Leave(3); }},
      {"turns run out", nothing,
       [](Table& t) {
         // Players 2 and 3 each let 30 ticks pass, so about 60 are needed. The bound of 100 keeps
         // the loop from running forever, and the state check stops it before the next hand
         // starts.
         for (int i = 0; i < 100 && t.State() == GameState::Running; ++i)
           t.Tick();
       }},
      {"show", [](Table& t) { t.Pack(2); },
       [](Table& t) {
         // Player 2 has packed, so just two players remain and player 3 may ask for a show.
         t.PlaceBet(3, {100, false, true, false});
       }},
      {"table show", [](Table& t) { t.SeeCards(2); },
       [](Table& t) {
         t.PlaceBet(2, {0, false, false, true});
       }},
      {"pot limit",
       [](Table& t) {
         t.PlaceBet(2, {200, true, false, false});
       },
       [](Table& t) {
         t.PlaceBet(3, {200, true, false, false});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TableSettings settings = TableHarness::Quick();
    // The low limit holds for every case, but the pot-limit case is the one that relies on it: 300
    // in boots and two bets of 200 make 700.
    settings.potLimit = 600;
    TableHarness h(settings);
    h.Deal(kThreeHands, 3);
    c.before(h.table);
    h.table.TakeEvents();
    c.end(h.table);
    ASSERT_EQ(h.table.State(), GameState::Result);
    const auto events = h.table.TakeEvents();
    ASSERT_EQ(testing::Settlements(events).size(), 1u);
    // The position of the settlement in the stream, to be compared with the first event that gives
    // the result away.
    const auto settled = static_cast<std::size_t>(
        std::find_if(events.begin(), events.end(),
                     [](const TableEvent& e) { return std::holds_alternative<HandSettlement>(e); }) -
        events.begin());
    // Needed for the next check to mean something: when no event tells the result, the position
    // returned is the number of events, and any settlement would come before that.
    EXPECT_LT(testing::FirstResultEvent(events), events.size());
    EXPECT_LT(settled, testing::FirstResultEvent(events));
  }
}

TEST(TableRulesTest, ATurnLetRunOutPacksAndTwoInARowSitThePlayerOut) {
  TableHarness h;
  h.Deal(kThreeHands, 3);
  // After 29 of the 30 ticks the turn must still be open; the one below closes it.
  for (int i = 0; i < h.settings.turnSeconds - 1; ++i)
    h.table.Tick();
  EXPECT_EQ(h.table.ToAct(), 2);
  h.table.Tick();
  EXPECT_TRUE(std::get<bool>(h.table.UserVariables(2)->at("isPacked")));
  EXPECT_EQ(std::get<std::string>(h.table.UserVariables(2)->at("lastAction")), "Timed Out");
  // One missed turn costs the hand but not the place at the table.
  EXPECT_FALSE(std::get<bool>(h.table.UserVariables(2)->at("isSitOut")));
  EXPECT_EQ(h.table.ToAct(), 3);

  // Player 1 wins; next hand player 2 deals, so player 3 acts first, then player 1, then player 2 times out
  // again.
  ASSERT_TRUE(h.table.Pack(3).ok);
  // The hand is over and the table is in its Result state, so this runs on into the next hand and
  // does not return at once.
  h.RunToState(GameState::Running);
  ASSERT_EQ(h.table.ToAct(), 3);
  ASSERT_TRUE(h.table.PlaceBet(3, {100, true, false, false}).ok);
  ASSERT_TRUE(h.table.PlaceBet(1, {100, true, false, false}).ok);
  // Players 3 and 1 have bet, so these ticks use up player 2's turn. He has made no move since his
  // first timeout, which makes it the second in a row.
  for (int i = 0; i < h.settings.turnSeconds; ++i)
    h.table.Tick();
  EXPECT_TRUE(std::get<bool>(h.table.UserVariables(2)->at("isSitOut")));
}

TEST(TableRulesTest, SittingOutTakesEffectBetweenHands) {
  TableHarness h;
  h.Deal(kThreeHands, 3);
  // The flag shows at once, while the player stays in the hand that is being played.
  ASSERT_TRUE(h.table.SitOut(3, true).ok);
  EXPECT_TRUE(std::get<bool>(h.table.UserVariables(3)->at("isSitOut")));
  ASSERT_TRUE(h.table.PlaceBet(2, {100, true, false, false}).ok);
  ASSERT_TRUE(h.table.PlaceBet(3, {100, true, false, false}).ok);  // still in this hand
  ASSERT_TRUE(h.table.Pack(1).ok);
  // Player 3 is the only one left and wins this hand although he has asked to sit out.
  ASSERT_TRUE(h.table.Pack(2).ok);
  h.RunToState(GameState::Running);
  EXPECT_FALSE(std::get<bool>(h.table.UserVariables(3)->at("isActive")));
  EXPECT_TRUE(std::get<bool>(h.table.UserVariables(1)->at("isActive")));
  // The pot holds two boots of 100, so the player sitting out was not charged.
  EXPECT_EQ(std::get<double>(h.table.RoomVariables().at("amount")), 200.0);

  ASSERT_TRUE(h.table.SitOut(3, false).ok);
  // With two players in, one pack ends the hand, whoever's turn it is. Player 3 can come back only
  // with the next deal.
  ASSERT_TRUE(h.table.Pack(h.table.ToAct().value()).ok);
  h.RunToState(GameState::Running);
  EXPECT_TRUE(std::get<bool>(h.table.UserVariables(3)->at("isActive")));
}

TEST(TableRulesTest, TwoSittingOutStopTheTable) {
  TableHarness h;
  h.Seat(2);
  ASSERT_EQ(h.table.State(), GameState::CountDown);
  // A hand needs two players who are not sitting out. One of two stepping aside stops the
  // countdown, and his return starts it again.
  ASSERT_TRUE(h.table.SitOut(1, true).ok);
  EXPECT_EQ(h.table.State(), GameState::Stop);
  ASSERT_TRUE(h.table.SitOut(1, false).ok);
  EXPECT_EQ(h.table.State(), GameState::CountDown);
}

TEST(TableRulesTest, LeavingDuringAHandPacksAndTakesTheChipsAlong) {
  TableHarness h;
  h.Deal(kThreeHands, 3);
  const std::int64_t chips = h.table.ChipsOnTable();
  h.table.TakeEvents();
  h.table.Leave(2);  // on his turn
  auto events = h.table.TakeEvents();
  // This points into the list of events, so it may only be read until that list is replaced
  // further down.
  const SeatReleased* released = nullptr;
  for (const auto& e : events) {
    if (const auto* r = std::get_if<SeatReleased>(&e)) released = r;
  }
  ASSERT_NE(released, nullptr);
  EXPECT_EQ(released->chips, 9900);
  EXPECT_EQ(released->inPot, 100);  // his boot stays in the pot
  // Only the 9900 he still held go with him. His boot of 100 remains part of the table's total.
  EXPECT_EQ(h.table.ChipsOnTable(), chips - 9900);
  EXPECT_EQ(h.table.ToAct(), 3);
  EXPECT_FALSE(h.table.UserVariables(2));
  // His seat stays taken until the hand is over.
  ASSERT_TRUE(h.table.Join({4, "Four", "", 10000}).ok);
  // Slots count from 0, so players 1 to 3 have 0 to 2. The newcomer gets 3 and not slot 1, which
  // player 2 has just left.
  EXPECT_EQ(*h.table.SlotOf(4), 3);

  ASSERT_TRUE(h.table.Pack(3).ok);
  events = h.table.TakeEvents();
  ASSERT_EQ(testing::Settlements(events).size(), 1u);
  // The temporary list holds pointers into the events, so this reference stays valid for as long
  // as those events are kept.
  const auto& settlement = *testing::Settlements(events).front();
  // The lines are for players 1, 2 and 3. The one who left is settled too, as his boot was in the
  // pot, while player 4 joined too late to have a line.
  ASSERT_EQ(settlement.lines.size(), 3u);
  std::int64_t sum = 0;
  for (const auto& line : settlement.lines)
    sum += line.won - line.paid;
  EXPECT_EQ(sum, 0);
  ASSERT_TRUE(h.table.Join({5, "Five", "", 10000}).ok);
  // With the hand over, slot 1 is free again and goes to the next player who joins.
  EXPECT_EQ(*h.table.SlotOf(5), 1);
}

TEST(TableRulesTest, LeavingDuringASideShowEndsIt) {
  SideShowHarness h;
  // The table is waiting for this player's answer. His leaving must clear the request and move the
  // turn on, or the hand would hang on someone who is gone.
  h.table.Leave(2);  // the receiver
  EXPECT_FALSE(std::get<bool>(h.table.UserVariables(3)->at("isSideShowPlayer")));
  EXPECT_EQ(h.table.ToAct(), 1);
  EXPECT_TRUE(std::get<bool>(h.table.RoomVariables().at("isShowAvailable")));
  // Player 3 is now the only one in the hand and wins it without a show.
  h.table.Leave(1);
  EXPECT_EQ(h.table.State(), GameState::Result);
  EXPECT_TRUE(std::get<bool>(h.table.UserVariables(3)->at("winner")));
}

}  // namespace
}  // namespace server

namespace server {
namespace {

TEST(TableRulesTest, TheAceTwoThreeSettingDecidesShowsAtTheTable) {
  for (bool aceTwoThreeHighest : {false, true}) {
    SCOPED_TRACE(aceTwoThreeHighest);
    TableSettings settings = TableHarness::Quick();
    settings.aceTwoThreeHighest = aceTwoThreeHighest;
    TableHarness h(settings);
    // Player 2 asks with A-2-3 against the dealer's A-K-Q. The hands are never equal, so the rule
    // that the asker loses a tie plays no part and the setting alone decides.
    h.Deal({"SPADES ACE,HEARTS CARD_2,CLUBS CARD_3", "DIAMONDS ACE,CLUBS KING,HEARTS QUEEN"}, 2);
    ASSERT_TRUE(h.table.PlaceBet(2, {100, false, true, false}).ok);
    EXPECT_EQ(std::get<bool>(h.table.UserVariables(2)->at("winner")), aceTwoThreeHighest);
    EXPECT_EQ(std::get<bool>(h.table.UserVariables(1)->at("winner")), !aceTwoThreeHighest);
  }
}

TEST(TableRulesTest, ASideShowBetThatReachesThePotLimitShowsEveryHandInstead) {
  TableSettings settings = TableHarness::Quick();
  // The limit equals the pot after the request: 300 in boots, 200 from the bet and 200 from the
  // side show. Reaching it exactly is enough to end the hand.
  settings.potLimit = 700;
  TableHarness h(settings);
  h.Deal(kThreeHands, 3);
  ASSERT_TRUE(h.table.SeeCards(2).ok);
  ASSERT_TRUE(h.table.PlaceBet(2, {200, false, false, false}).ok);  // pot 500
  ASSERT_TRUE(h.table.SeeCards(3).ok);
  h.table.TakeEvents();
  ASSERT_TRUE(h.table.SideShow(3, 200, false).ok);  // pot 700
  const auto events = h.table.TakeEvents();
  EXPECT_EQ(GameStates(events), std::vector<std::string>{"Result"});
  EXPECT_TRUE(Responses(events, "notification").size() >= 2);  // the bet, then the result
  // Player 2 is never asked, because the showing of all hands takes the place of the side show.
  EXPECT_FALSE(std::get<bool>(h.table.UserVariables(2)->at("sideShowTurn")));
  EXPECT_EQ(h.table.State(), GameState::Result);
}

TEST(TableRulesTest, APlayerWhoLeavesOutOfTurnChangesWhoMayBeAskedForASideShow) {
  TableHarness h;
  // No deck is chosen here, since these checks depend on who has seen his cards and not on what
  // the cards are.
  h.Seat(4);
  h.RunToState(GameState::Running);
  // Player 2 acts first; player 3 is next and player 2 is before him.
  ASSERT_TRUE(h.table.SeeCards(2).ok);
  ASSERT_TRUE(h.table.PlaceBet(2, {200, false, false, false}).ok);
  ASSERT_TRUE(h.table.SeeCards(3).ok);
  EXPECT_TRUE(std::get<bool>(h.table.UserVariables(3)->at("sideShowAvailable")));
  h.table.Leave(2);  // the seen player before him goes; player 1, before him now, is blind
  // The offer has to be worked out again when someone leaves, even though the turn itself did not
  // change.
  EXPECT_FALSE(std::get<bool>(h.table.UserVariables(3)->at("sideShowAvailable")));
  EXPECT_EQ(h.table.SideShow(3, 200, false).message, "The previous player has not seen his cards.");
  // Neither the other player's leaving nor the refused request uses up player 3's turn.
  EXPECT_EQ(h.table.ToAct(), 3);
}

}  // namespace
}  // namespace server
