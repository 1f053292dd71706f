/*
 * Follows a command from the entity that asks for it to the request the server receives: which
 * room it goes to, what parameters it carries, and when it is not sent. The fixture first lets the
 * lobby's own start requests pass and clears the record, then joins a table, so each test counts
 * from zero with two rooms joined.
 */
#include <gtest/gtest.h>

#include <set>

#include "client/net/NetworkExtension.h"
#include "platform/netlib/Room.h"
#include "tests/support/ConnectionFixture.h"

namespace nettest {
namespace {

// In the lobby, joined to "The Lobby" and then to "Table 1" (the last joined room).
class OutgoingPipelineTest : public ConnectionFixture {
 protected:
  // Requests outside this list are not recorded, which is why the lobby's start counts as three
  // below: one daily bonus and two chips.
  OutgoingPipelineTest()
      : ConnectionFixture(
            {"control.send_tips", "control.chips", "control.fetch_daily_bonus", "control.pack"}) {}
  void SetUp() override {
    ConnectionFixture::SetUp();
    LoginConnectionService::singleton().Login("dev:asha");
    ASSERT_TRUE(FramesUntil([&] { return InLobby(); }));
    // The lobby's own start: "control.fetch_daily_bonus" at once and "control.chips" twice after it.
    SettleLobbyStart();
    ASSERT_TRUE(FramesUntil([&] { return server->Received().size() >= 3; }));
    ASSERT_EQ(server->Received().size(), 3u);
    // Without this, the three start requests would be counted in the exact sizes the tests expect.
    server->Forget();
    Client().JoinRoom("Table 1");
    ASSERT_TRUE(FramesUntil([&] { return Client().LastJoinedRoom()->Name() == "Table 1"; }));
  }
  std::vector<std::string> Keys(const testsupport::ReceivedRequest& r) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : r.params->Entries())
      keys.push_back(key);
    return keys;
  }
};

TEST_F(OutgoingPipelineTest, ACommandWithoutParametersCarriesOnlyTheTokenToTheLastJoinedRoom) {
  NetworkEntityService::singleton().CreateObjectMessageEntity(CommandType::SendTips);
  std::vector<testsupport::ReceivedRequest> received;
  // The result is not checked here; a timeout leaves received empty and the size check stops the
  // test.
  FramesUntil([&] { return !(received = server->Received()).empty(); });
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].room, "Table 1");
  EXPECT_EQ(received[0].cmd, "control.send_tips");
  EXPECT_EQ(Keys(received[0]), std::vector<std::string>{"token"});
  // With a start position of 0, rfind can match only at the beginning, so this is a prefix test.
  EXPECT_EQ(received[0].params->GetUtfString("token").rfind("tok-", 0), 0u);
}

TEST_F(OutgoingPipelineTest, TwoCommandsOfOneFrameAreBothSentEachWithItsOwnToken) {
  NetworkEntityService::singleton().CreateObjectMessageEntity(CommandType::Pack);
  NetworkEntityService::singleton().CreateObjectMessageEntity(CommandType::Chips, nullptr, "The Lobby");
  std::vector<testsupport::ReceivedRequest> received;
  ASSERT_TRUE(FramesUntil([&] { return (received = server->Received()).size() == 2; }));
  // A set drops duplicates, so two requests sharing one token would leave a size of 1.
  std::set<std::string> tokens;
  for (const auto& r : received)
    tokens.insert(r.params->GetUtfString("token"));
  EXPECT_EQ(tokens.size(), 2u);
}

TEST_F(OutgoingPipelineTest, ALobbyCommandGoesToTheLobbyEvenWhileSeatedAtATable) {
  NetworkExtension::DailyBonusRequest(contexts->network);
  std::vector<testsupport::ReceivedRequest> received;
  ASSERT_TRUE(FramesUntil([&] { return (received = server->Received()).size() == 1; }));
  EXPECT_EQ(received[0].room, "The Lobby");
  EXPECT_EQ(received[0].cmd, "control.fetch_daily_bonus");
  EXPECT_EQ(received[0].params->TypeOf("offset-seconds"), protocol::ValueType::kDouble);
}

TEST_F(OutgoingPipelineTest, AnEntityWithoutParametersIsNeverSentAndACommandToANonJoinedRoomIsDropped) {
  // This entity has a command but no parameters component, unlike the next one, which goes through
  // the service and fails only by its room.
  contexts->network.CreateEntity()->AddCommand(CommandType::Chips);
  NetworkEntityService::singleton().CreateObjectMessageEntity(CommandType::Chips, nullptr, "Nowhere");
  SettleFrames(18);
  EXPECT_TRUE(server->Received().empty());
  EXPECT_EQ(contexts->network.GetEntities(NetworkMatcher::Command()).size(), 1u)
      << "the refused command was flagged and destroyed; the incomplete one waits";
}

}  // namespace
}  // namespace nettest
