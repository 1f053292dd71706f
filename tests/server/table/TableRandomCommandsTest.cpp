// Random commands from random players, legal or not: refusals change nothing, and chips are conserved.
#include <gtest/gtest.h>

#include "server/table/SeededRandom.h"
#include "server/table/Table.h"
#include "tests/server/table/TableFixture.h"

namespace server {
namespace {

// Everything a refused command must leave alone. Equality is defaulted, so a field added here
// joins the comparison without further work.
struct State {
  Table::VariableMap room;
  std::vector<std::pair<UserId, Table::VariableMap>> users;
  std::int64_t chips = 0;
  std::int64_t pot = 0;
  std::optional<UserId> toAct;
  GameState state = GameState::Stop;

  friend bool operator==(const State&, const State&) = default;
};

State Take(const Table& table) {
  State s{table.RoomVariables(), {}, table.ChipsOnTable(), table.Pot(), table.ToAct(), table.State()};
  // Each id is kept with its variables, so two states are equal only when the same players are
  // listed in the same order.
  for (UserId p : table.Players())
    s.users.emplace_back(p, *table.UserVariables(p));
  return s;
}

TEST(TableRandomCommandsTest, RefusalsChangeNothingAndChipsAreConserved) {
  TableSettings settings = testing::TableHarness::Quick();
  settings.potLimit = 3000;
  // Ticks come up in two of the twelve draws, so with turns this short they can run out in the
  // middle of the walk.
  settings.turnSeconds = 3;
  settings.maxBlinds = 2;
  // Separate generators with fixed seeds drive the deck and the choice of commands, so a failing
  // step number can be reached again by running the test once more.
  SeededRandom deck(99);
  SeededRandom pick(1234);
  Table table(settings, deck);

  std::int64_t joined = 0;
  std::int64_t released = 0;
  int refusals = 0;
  int accepted = 0;
  int hands = 0;
  std::vector<TableEvent> events;
  table.TakeEvents(events);  // the room's first variables
  const std::int64_t stakes[] = {0, 50, 100, 200, 400, 800, 1600, 3200, -100};

  for (int step = 0; step < 6000; ++step) {
    // Half the time the player whose move it is, otherwise anyone (ids 6 and 7 are often not seated).
    const auto toAct = table.ToAct();
    // The ids run from 1 to 7. When nobody is to act, the first draw is skipped and the player is
    // always a random one.
    const UserId user = toAct && pick.Uniform(2) == 0 ? *toAct : 1 + static_cast<UserId>(pick.Uniform(7));
    const State before = Take(table);
    const bool wasSeated = table.SlotOf(user).has_value();
    CommandResult result;
    bool command = true;
    switch (pick.Uniform(12)) {
      case 0:
        // Players bring 500 to 4000 chips in steps of 500, so some soon run short of the larger
        // stakes.
        result = table.Join({user, "P", "", 500 + 500 * static_cast<std::int64_t>(pick.Uniform(8))});
        command = false;  // a refused join answers the caller, not the room
        // The total grows by what the table says the player holds, and only when he was let in.
        if (result.ok) joined += *table.ChipsOf(user);
        break;
      case 1:
        if (pick.Uniform(4) == 0) table.Leave(user);
        command = false;
        break;
      case 2:
      case 3:
        command = false;
        table.Tick();
        break;
      case 4:
        result = table.PlaceBet(user, {stakes[pick.Uniform(9)], pick.Uniform(2) == 0, false, false});
        break;
      case 5:
        result = table.PlaceBet(user,
                                {stakes[pick.Uniform(9)], false, pick.Uniform(2) == 0, pick.Uniform(3) == 0});
        break;
      case 6:
        result = table.Pack(user);
        break;
      case 7:
        result = table.SeeCards(user);
        break;
      case 8:
        result = table.SideShow(user, stakes[pick.Uniform(9)], pick.Uniform(4) == 0);
        break;
      case 9:
        result = table.SideShowResponse(user, pick.Uniform(2) == 0);
        break;
      case 10:
        result = table.SitOut(user, pick.Uniform(3) == 0);
        break;
      case 11:
        // The image number runs from -1 to 4, so a negative one is tried as well.
        result = table.SetDealerImage(user, static_cast<std::int32_t>(pick.Uniform(6)) - 1);
        break;
    }

    // Events are taken at every step, so the check for a single event below sees those of this
    // command alone.
    table.TakeEvents(events);
    ASSERT_EQ(testing::SchemaViolation(events), "") << "step " << step;
    for (const auto& e : events) {
      // Chips that leave with a player are added up here, because the table no longer counts them.
      if (const auto* r = std::get_if<SeatReleased>(&e)) released += r->chips;
      if (const auto* s = std::get_if<HandSettlement>(&e)) {
        // A hand only moves chips between its players, so what they won less what they paid must
        // add up to zero over all lines.
        std::int64_t sum = 0;
        for (const auto& line : s->lines)
          sum += line.won - line.paid;
        ASSERT_EQ(sum, 0) << "step " << step;
        ++hands;
      }
    }
    if (command && !result.ok) {
      ++refusals;
      // This check is fatal because the next line reads the first event. The error must be the
      // only event, so the other players learn nothing of a refusal.
      ASSERT_EQ(events.size(), 1u) << "step " << step << ": " << result.message;
      const auto& error = std::get<TableResponse>(events[0]);
      EXPECT_EQ(error.cmd, "error");
      EXPECT_EQ(error.audience.users, std::vector<UserId>{user});
      ASSERT_TRUE(Take(table) == before)
          << "step " << step << ": refused \"" << result.message << "\" changed state";
    } else if (command) {
      ++accepted;
      // Seating is noted before the command runs, so no command from someone without a seat may
      // succeed.
      ASSERT_TRUE(wasSeated);
    }
    // Checked after every step, also in the middle of a hand, so the chips on the table have to
    // include the pot.
    ASSERT_EQ(table.ChipsOnTable() + released, joined) << "step " << step;
    ASSERT_GE(table.Pot(), 0);
    for (UserId p : table.Players())
      ASSERT_GE(*table.ChipsOf(p), 0);
  }
  // The walk reaches hands and both kinds of answer often enough to mean something.
  EXPECT_GT(hands, 50);
  EXPECT_GT(accepted, 400);
  EXPECT_GT(refusals, 1000);
}

}  // namespace
}  // namespace server
