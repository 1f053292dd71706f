// The game's vocabulary against the real server: every request the list names reaches a handler in the
// place the list gives it, and every response the server sends on the way is one the list names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "protocol/Commands.h"
#include "tests/server/game/GameFixture.h"
#include "tests/support/LogCapture.h"

namespace server::game::test {
namespace {

using protocol::Direction;
using protocol::Place;

class VocabularyTest : public GameFixture {};

std::size_t Mentions(const testsupport::LogCapture& log, const std::string& text) {
  const auto lines = log.Lines();
  return static_cast<std::size_t>(std::count_if(
      lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

TEST_F(VocabularyTest, EveryRequestHasAHandlerWhereTheListSendsItAndEveryResponseIsListed) {
  testsupport::LogCapture log;
  RecordingClient& asha = Login("asha");
  RecordingClient& bina = Login("bina");
  ASSERT_TRUE(asha->JoinRoom("The Lobby"));
  ASSERT_TRUE(asha.WaitFor(ServerEventType::kRoomJoin));
  const auto lobby = asha->LastJoinedRoom();
  // The two zone requests.
  ASSERT_TRUE(JoinByBoot(asha, 100));
  EXPECT_FALSE(JoinByCode(bina, "NOSUCHCODE"));
  const auto table = TableOf(asha);
  ASSERT_TRUE(lobby && table && lobby != table);

  // Each room request where the list sends it; deleting the account goes last.
  std::vector<protocol::Command> requests;
  for (const protocol::Command& c : protocol::kCommands) {
    if (c.direction == Direction::kToServer && c.place != Place::kZone) requests.push_back(c);
  }
  std::stable_partition(requests.begin(), requests.end(),
                        [](const protocol::Command& c) { return c.wire != protocol::request::kDeleteUser; });
  for (const protocol::Command& c : requests) {
    for (const auto& [inPlace, room] :
         {std::pair{protocol::InLobby(c.place), lobby}, std::pair{protocol::InTable(c.place), table}}) {
      if (!inPlace) continue;
      auto params = protocol::ParamObject::Create();
      params->PutUtfString("token", "dev:asha");
      ASSERT_TRUE(asha->SendExtensionRequest(std::string(c.wire), params, room));
    }
  }
  // Handlers run in order on their room's strand: a request without one, sent last, comes back last.
  const std::string sentinel = "control.no_such_request";
  for (const auto& room : {lobby, table})
    ASSERT_TRUE(asha->SendExtensionRequest(sentinel, protocol::ParamObject::Create(), room));
  ASSERT_TRUE(Pump([&] { return Mentions(log, "no handler for request \"" + sentinel + "\"") >= 2; }));
  // Some answers come from other threads (the PIN checks): wait for a few that always come.
  const auto answered = [&](std::string_view cmd) {
    return std::any_of(asha.events.begin(), asha.events.end(), [&](const ServerEvent& e) {
      return e.type == ServerEventType::kExtensionResponse && e.cmd == cmd;
    });
  };
  ASSERT_TRUE(Pump([&] {
    return answered(protocol::response::kChips) && answered(protocol::response::kFetchProfile) &&
           answered(protocol::response::kFetchBootAmounts) && answered(protocol::response::kSendTipsResponse);
  }));

  for (const std::string& line : log.Lines()) {
    if (line.find("no handler") != std::string::npos)
      EXPECT_NE(line.find(sentinel), std::string::npos) << line;
  }
  for (const RecordingClient* c : {&asha, &bina}) {
    for (const ServerEvent& e : c->events) {
      if (e.type != ServerEventType::kExtensionResponse) continue;
      const auto listed =
          std::find_if(protocol::kCommands.begin(), protocol::kCommands.end(),
                       [&](const auto& v) { return v.direction == Direction::kToClient && v.wire == e.cmd; });
      ASSERT_NE(listed, protocol::kCommands.end()) << "response \"" << e.cmd << "\" is not in the list";
      if (e.room && e.room == table) EXPECT_TRUE(protocol::InTable(listed->place)) << e.cmd;
    }
  }
}

}  // namespace
}  // namespace server::game::test
