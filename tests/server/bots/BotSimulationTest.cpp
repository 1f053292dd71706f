// Bots play many hands on one table; nothing they do is refused and no chip is made or lost.
#include <gtest/gtest.h>

#include "server/bots/BotDriver.h"
#include "server/table/SeededRandom.h"
#include "server/table/Table.h"
#include "tests/server/table/TableFixture.h"

namespace server {
namespace {

const TableValue* Find(const std::vector<TableVariable>& vars, const char* name) {
  for (const auto& v : vars) {
    if (v.name == name) return &v.value;
  }
  return nullptr;
}

TEST(BotSimulationTest, TenThousandHandsConserveChips) {
  TableSettings settings;
  settings.boot = 10;
  settings.maxBet = 160;
  settings.potLimit = 2000;
  settings.countdownSeconds = 1;
  settings.bootSeconds = 1;
  settings.dealSeconds = 1;
  settings.resultSeconds = 1;
  SeededRandom deck(20260101);
  SeededRandom bots(7);
  Table table(settings, deck);

  constexpr std::int64_t kChips = 2'000'000;
  UserId nextId = 1;
  std::int64_t joined = 0;
  std::int64_t released = 0;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(table.Join({nextId++, "Bot", "", kChips}).ok);
    joined += kChips;
  }

  int hands = 0, shows = 0, defaults = 0, sideShows = 0;
  int ticksThisHand = 0;
  int lastLeave = -1;
  int waiting = 0;
  std::vector<TableEvent> batch;
  const auto isBot = [](UserId) { return true; };
  while (hands < 10000) {
    CommandResult refused;
    BotDriver::ActWhileBotsToAct(table, isBot, bots, &refused);
    ASSERT_TRUE(refused.ok) << "hand " << hands << ": " << refused.message;
    table.Tick();
    ASSERT_LT(++ticksThisHand, 2000) << "hand " << hands << " does not end";

    bool publicCards = false;
    table.TakeEvents(batch);
    // Every name and wire type matches the published list (the first thousand hands reach every path).
    if (hands < 1000) {
      ASSERT_EQ(testing::SchemaViolation(batch), "");
    }
    for (const auto& event : batch) {
      if (const auto* s = std::get_if<HandSettlement>(&event)) {
        std::int64_t sum = 0;
        for (const auto& line : s->lines)
          sum += line.won - line.paid;
        ASSERT_EQ(sum, 0);
        ++hands;
        ticksThisHand = 0;
      } else if (const auto* r = std::get_if<SeatReleased>(&event)) {
        released += r->chips;
      } else if (const auto* u = std::get_if<UserVariablesChange>(&event)) {
        const auto* cards = Find(u->variables, "cards");
        if (cards && u->audience.everyone && !std::get<std::string>(*cards).empty()) publicCards = true;
      } else if (const auto* n = std::get_if<TableResponse>(&event)) {
        ASSERT_NE(n->cmd, "error");
        if (Find(n->params, "side_show_accept")) ++sideShows;
        if (const auto* over = Find(n->params, "game_over")) {
          ++(std::get<bool>(*over) ? defaults : shows);
          publicCards = false;
        }
      }
    }
    // A hand's cards reach the room only together with its result.
    ASSERT_FALSE(publicCards);
    ASSERT_EQ(table.ChipsOnTable() + released, joined);

    // Now and then a bot walks away mid-hand; another takes the seat once that hand is over.
    if (hands % 97 == 5 && hands != lastLeave && table.State() == GameState::Running) {
      table.Leave(table.Players()[static_cast<std::size_t>(hands % table.Players().size())]);
      lastLeave = hands;
      ++waiting;
    }
    if (waiting > 0 && table.Join({nextId, "Bot", "", kChips}).ok) {
      ++nextId;
      joined += kChips;
      --waiting;
    }
  }
  EXPECT_EQ(table.ChipsOnTable() + released, joined);
  // The bots' play reaches every ending.
  EXPECT_GT(shows, 1000);
  EXPECT_GT(defaults, 1000);
  EXPECT_GT(sideShows, 100);
}

}  // namespace
}  // namespace server
