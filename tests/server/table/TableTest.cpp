// The states of a hand and what the table publishes in each, as the client reads them.
#include "server/table/Table.h"

#include <gtest/gtest.h>

#include "tests/server/table/TableFixture.h"

namespace server {
namespace {

using testing::GameStates;
using testing::LastPublic;
using testing::Responses;
using testing::SchemaViolation;
using testing::TableHarness;
using testing::Value;

TEST(TableTest, StartsStoppedWithEveryRoomVariable) {
  TableHarness h;
  // A new table already holds one event before anyone joins, which is why other tests drain the
  // queue before the step they examine.
  const auto events = h.table.TakeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(SchemaViolation(events), "");
  const auto& room = h.table.RoomVariables();
  EXPECT_EQ(room.size(), 11u);
  EXPECT_EQ(std::get<std::string>(room.at("gameState")), "Stop");
  EXPECT_EQ(std::get<double>(room.at("boot")), 100.0);
  EXPECT_EQ(std::get<double>(room.at("maxBet")), 800.0);
  EXPECT_EQ(std::get<bool>(room.at("lastBlind")), true);
  EXPECT_EQ(std::get<std::int32_t>(room.at("time")), 0);
}

TEST(TableTest, AJoiningPlayerGetsEveryUserVariableAndTheLowestFreeSlot) {
  TableHarness h;
  // Drops the opening event, so that what is checked next comes from the join alone.
  h.table.TakeEvents();
  ASSERT_TRUE(h.table.Join({7, "Asha", "http://a/7", 5000}).ok);
  const auto events = h.table.TakeEvents();
  EXPECT_EQ(SchemaViolation(events), "");
  const auto vars = h.table.UserVariables(7);
  ASSERT_TRUE(vars);
  EXPECT_EQ(vars->size(), 19u);
  EXPECT_EQ(std::get<std::string>(vars->at("displayName")), "Asha");
  EXPECT_EQ(std::get<double>(vars->at("chips")), 5000.0);
  EXPECT_EQ(std::get<std::int32_t>(vars->at("slot")), 0);
  // One player: still stopped, and he alone is told so (his client shows the waiting panel).
  ASSERT_EQ(GameStates(events), std::vector<std::string>{"Stop"});
  EXPECT_EQ(Responses(events, "notification")[0]->audience.users, std::vector<UserId>{7});

  ASSERT_TRUE(h.table.Join({8, "Bina", "", 5000}).ok);
  EXPECT_EQ(*h.table.SlotOf(8), 1);
  // Slot 0 is free again while Bina keeps slot 1, so the next player must get 0 and not 2.
  h.table.Leave(7);
  ASSERT_TRUE(h.table.Join({9, "Chand", "", 5000}).ok);
  EXPECT_EQ(*h.table.SlotOf(9), 0);
  // Joins are refused for a player already seated, for negative chips and for a huge amount that
  // would still fit in 64 bits. A refused join must leave no seat behind.
  EXPECT_FALSE(h.table.Join({9, "Chand", "", 5000}).ok);
  EXPECT_FALSE(h.table.Join({10, "Dev", "", -1}).ok);
  EXPECT_FALSE(h.table.Join({10, "Dev", "", std::int64_t{1} << 60}).ok);
  EXPECT_FALSE(h.table.SlotOf(10));
  // Players 8 and 9 are still seated, so these three make five and fill the table. Empty names and
  // pictures are accepted.
  for (UserId id = 11; id <= 13; ++id)
    ASSERT_TRUE(h.table.Join({id, "", "", 5000}).ok);
  EXPECT_EQ(h.table.Join({14, "", "", 5000}).message, "The table is full.");
}

TEST(TableTest, CountDownPublishesTimeEachSecondAndStopsWhenPlayersGo) {
  TableSettings s = TableHarness::Quick();
  // Three seconds leave room to watch the time go down and to have somebody join before the hand
  // starts.
  s.countdownSeconds = 3;
  TableHarness h(s);
  h.Seat(2);
  auto events = h.table.TakeEvents();
  // "Stop" to the first player alone, then the countdown for both once the second sits down.
  EXPECT_EQ(GameStates(events), (std::vector<std::string>{"Stop", "CountDown"}));
  // The last notification is the countdown; the one before it was the "Stop" for the first player.
  const auto* note = Responses(events, "notification").back();
  EXPECT_TRUE(note->audience.everyone);
  EXPECT_EQ(std::get<std::int32_t>(*Value(note->params, "time")), 3);
  EXPECT_EQ(std::get<std::int32_t>(h.table.RoomVariables().at("time")), 3);

  // One tick is one second of the countdown: 3 becomes 2.
  h.table.Tick();
  EXPECT_EQ(std::get<std::int32_t>(h.table.RoomVariables().at("time")), 2);
  // A third player arriving now hears the countdown with the seconds left.
  ASSERT_TRUE(h.table.Join({3, "Late", "", 5000}).ok);
  events = h.table.TakeEvents();
  ASSERT_EQ(GameStates(events), std::vector<std::string>{"CountDown"});
  const auto* late = Responses(events, "notification")[0];
  EXPECT_EQ(late->audience.users, std::vector<UserId>{3});
  EXPECT_EQ(std::get<std::int32_t>(*Value(late->params, "time")), 2);
  // Two players remain after this, so the countdown goes on without a new state. The next
  // departure leaves one player, and that alone produces the single "Stop" below.
  h.table.Leave(3);
  h.table.Leave(2);
  events = h.table.TakeEvents();
  EXPECT_EQ(GameStates(events), std::vector<std::string>{"Stop"});
  // Stopping also resets the published time, which would otherwise stay at the 2 seconds that were
  // left.
  EXPECT_EQ(std::get<std::int32_t>(h.table.RoomVariables().at("time")), 0);
  EXPECT_EQ(std::get<std::string>(h.table.RoomVariables().at("gameState")), "Stop");
}

TEST(TableTest, AHandGoesThroughEveryStateWithItsVariables) {
  TableHarness h;
  h.Seat(3);
  h.table.TakeEvents();
  std::vector<std::string> states;
  std::vector<TableEvent> all;
  // The limit of ten ticks ends the loop if the table never reaches Running; the comparison of
  // states then fails instead of the test hanging.
  for (int i = 0; i < 10 && h.table.State() != GameState::Running; ++i) {
    h.table.Tick();
    auto events = h.table.TakeEvents();
    // The states are read before the loop below moves the events out, since moved-from events
    // could no longer be relied on.
    for (auto& s : GameStates(events))
      states.push_back(s);
    for (auto& e : events)
      all.push_back(std::move(e));
  }
  EXPECT_EQ(states, (std::vector<std::string>{"Start", "CollectBootAmount", "DistributeCards", "Running"}));
  EXPECT_EQ(SchemaViolation(all), "");

  const auto notes = Responses(all, "notification");
  // The second notification belongs to the collection of the boot. It carries the amount as an
  // int64, whereas the room variable of the same name is a double.
  EXPECT_EQ(std::get<std::int64_t>(*Value(notes[1]->params, "boot")), 100);
  const auto& room = h.table.RoomVariables();
  // Three players paid a boot of 100 each, so the pot is 300 and each has 9900 left of 10000.
  EXPECT_EQ(std::get<double>(room.at("amount")), 300.0);
  EXPECT_EQ(std::get<double>(room.at("lastBet")), 100.0);
  EXPECT_EQ(std::get<double>(room.at("handId")), 1.0);
  EXPECT_EQ(std::get<bool>(room.at("isShowAvailable")), false);
  for (UserId p : {1, 2, 3}) {
    const auto vars = *h.table.UserVariables(p);
    EXPECT_EQ(std::get<double>(vars.at("chips")), 9900.0);
    EXPECT_TRUE(std::get<bool>(vars.at("isActive")));
    EXPECT_EQ(std::get<bool>(vars.at("turn")), p == 2) << p;  // the first after the dealer
    EXPECT_EQ(std::get<bool>(vars.at("dealer")), p == 1) << p;
    // Nobody's cards are known to the room while the hand runs.
    EXPECT_EQ(std::get<std::string>(vars.at("cards")), "");
  }
  EXPECT_EQ(h.table.ToAct(), 2);
}

TEST(TableTest, SeeingCardsTellsOnlyTheOwnerTheCardsAndThenTheRoom) {
  TableHarness h;
  // The hands are listed in dealing order, starting after the dealer. Player 1 deals, so player 2
  // holds the first hand and player 1 the second, as the cards checked below show.
  h.Deal({"SPADES ACE,SPADES KING,SPADES QUEEN", "HEARTS CARD_2,CLUBS CARD_7,DIAMONDS CARD_9"}, 2);
  h.table.TakeEvents();
  ASSERT_TRUE(h.table.SeeCards(1).ok);  // not his turn: seeing is allowed at any time
  const auto events = h.table.TakeEvents();
  // Order matters: first the cards, addressed to their owner alone, then the flag that he has seen
  // them, addressed to everyone.
  ASSERT_EQ(events.size(), 2u);
  const auto& cards = std::get<UserVariablesChange>(events[0]);
  EXPECT_FALSE(cards.audience.everyone);
  EXPECT_EQ(cards.audience.users, std::vector<UserId>{1});
  EXPECT_EQ(std::get<std::string>(*Value(cards.variables, "cards")),
            "HEARTS CARD_2,CLUBS CARD_7,DIAMONDS CARD_9");
  const auto& seen = std::get<UserVariablesChange>(events[1]);
  EXPECT_TRUE(seen.audience.everyone);
  EXPECT_TRUE(std::get<bool>(*Value(seen.variables, "isCardSeen")));
  // UserVariables gives the view of the room, so the cards stay empty there even after their owner
  // has received them.
  EXPECT_EQ(std::get<std::string>(h.table.UserVariables(1)->at("cards")), "");
  // A second look in the same hand is refused.
  EXPECT_FALSE(h.table.SeeCards(1).ok);
}

TEST(TableTest, ABetChangesStakesAndPassesTheTurnInOrder) {
  TableHarness h;
  h.Deal({"SPADES ACE,SPADES KING,SPADES QUEEN", "HEARTS CARD_2,CLUBS CARD_7,DIAMONDS CARD_9",
          "CLUBS ACE,HEARTS ACE,DIAMONDS ACE"},
         3);
  h.table.TakeEvents();
  // The first flag marks the bet as blind, which the published last action confirms.
  ASSERT_TRUE(h.table.PlaceBet(2, {200, true, false, false}).ok);
  auto events = h.table.TakeEvents();
  EXPECT_EQ(SchemaViolation(events), "");
  // room, then the bettor, then the notification, then the next turn
  ASSERT_EQ(events.size(), 4u);
  const auto& room = std::get<RoomVariablesChange>(events[0]).variables;
  EXPECT_EQ(std::get<double>(*Value(room, "lastBet")), 200.0);
  EXPECT_EQ(Value(room, "lastBlind"), nullptr);  // still blind: a repeated value is not sent again
  // The boots made 300, and the bet of 200 brings the pot to 500. The bettor has 10000 - 100 - 200
  // = 9700 left.
  EXPECT_EQ(std::get<double>(*Value(room, "amount")), 500.0);
  const auto& bettor = std::get<UserVariablesChange>(events[1]);
  EXPECT_EQ(bettor.user, 2);
  EXPECT_EQ(std::get<double>(*Value(bettor.variables, "chips")), 9700.0);
  EXPECT_EQ(std::get<std::string>(*Value(bettor.variables, "lastAction")), "Blind");
  // The turn is taken from the bettor in his own change, before the next player receives it in the
  // last event, so clients never see two players on turn.
  EXPECT_FALSE(std::get<bool>(*Value(bettor.variables, "turn")));
  const auto& note = std::get<TableResponse>(events[2]);
  EXPECT_EQ(note.cmd, "notification");
  // The notification carries the player's id as text, not as a number.
  EXPECT_EQ(std::get<std::string>(*Value(note.params, "id")), "2");
  EXPECT_EQ(std::get<std::int64_t>(*Value(note.params, "bet")), 200);
  EXPECT_TRUE(Value(note.params, "place_bet"));
  const auto& next = std::get<UserVariablesChange>(events[3]);
  EXPECT_EQ(next.user, 3);
  EXPECT_TRUE(std::get<bool>(*Value(next.variables, "turn")));

  // Player 3 sees and bets seen: twice the blind stake of 200, or four times it.
  ASSERT_TRUE(h.table.SeeCards(3).ok);
  EXPECT_EQ(h.table.ViewFor(3)->stake, 400);
  ASSERT_TRUE(h.table.PlaceBet(3, {800, false, false, false}).ok);
  // After a seen bet of 800 a blind player's stake is 400, a seen player's 800.
  EXPECT_EQ(h.table.ViewFor(1)->stake, 400);
  // The turn wraps round from the last seat to the first.
  EXPECT_EQ(h.table.ToAct(), 1);
}

TEST(TableTest, WinningWhenEveryoneElsePacksRevealsOnlyTheWinnersCardsToHim) {
  TableHarness h;
  h.Deal({"SPADES ACE,SPADES KING,SPADES QUEEN", "HEARTS CARD_2,CLUBS CARD_7,DIAMONDS CARD_9",
          "CLUBS ACE,HEARTS ACE,DIAMONDS ACE"},
         3);
  h.table.TakeEvents();
  ASSERT_TRUE(h.table.Pack(2).ok);
  // The second pack leaves player 1 alone and ends the hand at once, without a tick.
  ASSERT_TRUE(h.table.Pack(3).ok);
  const auto events = h.table.TakeEvents();
  EXPECT_EQ(SchemaViolation(events), "");
  EXPECT_EQ(GameStates(events), std::vector<std::string>{"Result"});
  const auto* result = Responses(events, "notification").back();
  EXPECT_TRUE(std::get<bool>(*Value(result->params, "game_over")));
  for (const auto& e : events) {
    // Every change that carries cards is checked, whoever it concerns, so a loser's hand sent to
    // anybody would fail here too.
    if (const auto* u = std::get_if<UserVariablesChange>(&e); u && Value(u->variables, "cards")) {
      EXPECT_EQ(u->user, 1);
      EXPECT_EQ(u->audience.users, std::vector<UserId>{1});
      EXPECT_FALSE(u->audience.everyone);
    }
  }
  EXPECT_TRUE(std::get<bool>(*LastPublic(events, 1, "winner")));
  EXPECT_EQ(std::get<double>(*LastPublic(events, 1, "lastWinningAmount")), 300.0);
  // He had 9900 after the boot and wins the whole pot of 300, his own boot included.
  EXPECT_EQ(*h.table.ChipsOf(1), 10200);
  ASSERT_EQ(testing::Settlements(events).size(), 1u);
  const auto& settlement = *testing::Settlements(events).front();
  // Chips only change hands: the winner is up 200 and the other two are down 100 each, which adds
  // up to 0. Players who packed have a line in the settlement as well.
  std::int64_t sum = 0;
  for (const auto& line : settlement.lines)
    sum += line.won - line.paid;
  EXPECT_EQ(sum, 0);
  EXPECT_EQ(settlement.lines.size(), 3u);
}

TEST(TableTest, AfterTheResultTheNextHandCountsDownAndClearsTheLastOne) {
  TableHarness h;
  h.Deal({"SPADES ACE,SPADES KING,SPADES QUEEN", "HEARTS CARD_2,CLUBS CARD_7,DIAMONDS CARD_9"}, 2);
  // With two players a single pack decides the hand, and the events of that first hand are then
  // dropped.
  ASSERT_TRUE(h.table.Pack(2).ok);
  h.table.TakeEvents();
  h.table.Tick();
  EXPECT_EQ(GameStates(h.table.TakeEvents()), std::vector<std::string>{"CountDown"});
  h.RunToState(GameState::Start, 1);
  h.RunToState(GameState::CollectBootAmount);
  const auto events = h.table.TakeEvents();
  // The cleared values are looked for in the events, not just in the stored variables, because
  // clients keep showing the old ones until a change is sent.
  EXPECT_EQ(std::get<bool>(*LastPublic(events, 1, "winner")), false);
  EXPECT_EQ(std::get<std::string>(*LastPublic(events, 2, "lastAction")), "");
  EXPECT_EQ(std::get<bool>(*LastPublic(events, 2, "isPacked")), false);
  // The deal moved on. The last bet goes to 0 at "Start" and to the boot at "CollectBootAmount", so the
  // client's stepper hears it although the last hand also ended on a last bet of 100.
  EXPECT_TRUE(std::get<bool>(h.table.UserVariables(2)->at("dealer")));
  EXPECT_EQ(std::get<double>(h.table.RoomVariables().at("handId")), 2.0);
  // Each published value is collected in order. Reading only the final variable would show 100 and
  // miss the 0 before it.
  std::vector<double> lastBets;
  for (const auto& e : events) {
    if (const auto* r = std::get_if<RoomVariablesChange>(&e)) {
      if (const auto* v = Value(r->variables, "lastBet")) lastBets.push_back(std::get<double>(*v));
    }
  }
  EXPECT_EQ(lastBets, (std::vector<double>{0.0, 100.0}));
}

TEST(TableTest, DealerPictureIsCheckedAndPublished) {
  TableHarness h;
  h.Seat(1);
  h.table.TakeEvents();
  EXPECT_TRUE(h.table.SetDealerImage(1, 3).ok);
  EXPECT_EQ(std::get<std::int32_t>(h.table.RoomVariables().at("dealerImageNumber")), 3);
  // Picture 3 is accepted, while 4 and -1 are out of range. Player 99 isn't seated, so he is
  // refused whatever the number, and none of the refusals changes the published picture.
  EXPECT_FALSE(h.table.SetDealerImage(1, 4).ok);
  EXPECT_FALSE(h.table.SetDealerImage(1, -1).ok);
  EXPECT_FALSE(h.table.SetDealerImage(99, 0).ok);
  EXPECT_EQ(std::get<std::int32_t>(h.table.RoomVariables().at("dealerImageNumber")), 3);
}

}  // namespace
}  // namespace server
