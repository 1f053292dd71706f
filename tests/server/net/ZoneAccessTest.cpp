// What a client may do to the zone's state: the variables it may write on itself and the values they take,
// the rooms it may join by name (and sees at login), and a join the server cannot send whole.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "RawClient.h"
#include "protocol/ErrorCode.h"
#include "protocol/ParamArray.h"
#include "server/net/DevLoginCheck.h"
#include "server/net/Room.h"
#include "server/net/Server.h"
#include "server/net/User.h"
#include "server/net/Zone.h"
#include "tests/support/LogCapture.h"

namespace server::net::test {
namespace {

using protocol::MessageType;
using protocol::ParamValue;
namespace fd = protocol::field;

class ZoneAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ServerConfig config;
    config.port = 0;
    config.limits.maxFrameBytes = 8192;
    server_ = std::make_unique<Server>(config, std::make_shared<DevLoginCheck>());
  }
  void TearDown() override { server_->Stop(); }
  Zone& GetZone() { return server_->GetZone(); }

  static bool Join(RawClient& c, const std::string& room) {
    auto m = protocol::NewMessage(MessageType::kJoinRoom);
    m->PutUtfString(fd::kName, room);
    return c.Send(*m);
  }
  // The code of the next RoomJoinError, 0 for a RoomJoined, -1 for neither.
  static std::int32_t JoinAnswer(RawClient& c) {
    while (auto m = c.Next()) {
      if (m->type == MessageType::kRoomJoined) return 0;
      if (m->type == MessageType::kRoomJoinError) return m->body->GetInt(fd::kCode);
    }
    return -1;
  }

  testsupport::LogCapture log_;
  std::unique_ptr<Server> server_;
};

TEST_F(ZoneAccessTest, ContestIdTakesANumberOnly) {
  server_->Start();
  RawClient client(server_->Port());
  ASSERT_TRUE(client.Login("asha"));
  auto user = GetZone().FindUserByName("asha");
  struct Case {
    const char* name;
    ParamValue value;
    bool taken;
  };
  auto object = protocol::ParamObject::Create();
  object->PutDouble("id", 1.0);
  const Case cases[] = {
      {"double, as the client sends it", ParamValue::Double(3.0), true},
      {"int", ParamValue::Int(4), true},
      {"long", ParamValue::Long(5), true},
      {"text", ParamValue::UtfString("1"), false},
      {"long text", ParamValue::UtfString(std::string(7000, 'x')), false},
      {"bool", ParamValue::Bool(true), false},
      {"object", ParamValue::Object(object), false},
      {"array", ParamValue::Array(protocol::ParamArray::Create()), false},
      {"not a number", ParamValue::Double(std::nan("")), false},
      {"infinity", ParamValue::Double(std::numeric_limits<double>::infinity()), false},
      {"null removes", ParamValue::Null(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = user->GetVariable("contest_id");
    auto set = protocol::NewMessage(MessageType::kSetUserVariables);
    auto vars = protocol::ParamObject::Create();
    vars->Put("contest_id", c.value);
    set->PutParamObject(fd::kVars, vars);
    ASSERT_TRUE(client.Send(*set));
    const auto seen = client.UntilPong();
    if (c.taken) {
      EXPECT_EQ(seen, std::vector<MessageType>{MessageType::kUserVariablesUpdate});
      const auto now = user->GetVariable("contest_id");
      EXPECT_EQ(now.has_value(), !c.value.IsNull());
      if (now) EXPECT_EQ(*now, c.value);
    } else {
      EXPECT_EQ(seen, std::vector<MessageType>{MessageType::kError});
      EXPECT_EQ(user->GetVariable("contest_id"), before) << "unchanged";
    }
  }
  EXPECT_TRUE(log_.Contains("may not set \"contest_id\" to a utf-string"));
}

// The server's own variables can still make a room's RoomJoined too big to send; that join is refused and
// undone, never left half made (in the room without having been shown it).
TEST_F(ZoneAccessTest, AJoinThatCannotBeSentIsRefusedAndUndone) {
  RoomSettings settings;
  settings.name = "Crowded";
  auto room = GetZone().CreateRoom(settings);
  server_->Start();
  RawClient asha(server_->Port()), ravi(server_->Port());
  ASSERT_TRUE(asha.Login("asha"));
  ASSERT_TRUE(ravi.Login("ravi"));
  protocol::ParamObject big;
  big.PutUtfString("motto", std::string(5000, 'm'));
  GetZone().SetUserVariables(GetZone().FindUserByName("asha"), big);
  GetZone().SetUserVariables(GetZone().FindUserByName("ravi"), big);
  asha.UntilPong();
  ravi.UntilPong();

  ASSERT_TRUE(Join(asha, "Crowded"));
  EXPECT_EQ(JoinAnswer(asha), 0) << "one such user fits";
  ASSERT_TRUE(Join(ravi, "Crowded"));
  EXPECT_EQ(JoinAnswer(ravi), static_cast<std::int32_t>(protocol::ErrorCode::kJoinFailed));
  EXPECT_FALSE(room->HasUser(GetZone().FindUserByName("ravi")->Id()));
  EXPECT_FALSE(GetZone().FindUserByName("ravi")->IsInRoom(room->Id()));
  EXPECT_EQ(asha.UntilPong(), std::vector<MessageType>{}) << "no UserEntered for a join that did not happen";
  EXPECT_TRUE(log_.Contains("not joined: its RoomJoined breaks the wire limits"));
  // Nothing is left of the attempt: a smaller record joins.
  GetZone().SetUserVariables(
      GetZone().FindUserByName("ravi"), *[] {
        auto clear = protocol::ParamObject::Create();
        clear->PutNull("motto");
        return clear;
      }());
  ASSERT_TRUE(Join(ravi, "Crowded"));
  EXPECT_EQ(JoinAnswer(ravi), 0);
}

// Ten thousand and one rooms the server seats users in itself: the login answer still lists only what a
// client may join by name, and naming one of the others is answered as for a room that does not exist.
TEST_F(ZoneAccessTest, TheLoginAnswerListsOnlyRoomsJoinableByName) {
  for (int i = 0; i < 10001; ++i) {
    RoomSettings table;
    table.name = "Table " + std::to_string(i);
    table.group = "table";
    table.joinableByName = false;
    ASSERT_TRUE(GetZone().CreateRoom(table));
  }
  RoomSettings open;
  open.name = "Open Room";
  ASSERT_TRUE(GetZone().CreateRoom(open));
  server_->Start();

  RawClient client(server_->Port());
  ASSERT_TRUE(client.Handshake());
  ASSERT_TRUE(client.SendLogin("asha"));
  auto answer = client.NextOf(MessageType::kLoginAnswer);
  ASSERT_TRUE(answer.has_value()) << "login answered";
  std::vector<std::string> listed;
  for (const auto& v : *answer->body->GetParamArray(fd::kRooms))
    listed.push_back(v.AsObject()->GetUtfString(fd::kName));
  EXPECT_EQ(listed, (std::vector<std::string>{"The Lobby", "Open Room"}));

  ASSERT_TRUE(Join(client, "Table 77"));
  EXPECT_EQ(JoinAnswer(client), static_cast<std::int32_t>(protocol::ErrorCode::kRoomUnknown));
  EXPECT_FALSE(GetZone().FindRoom("Table 77")->HasUser(GetZone().FindUserByName("asha")->Id()));
  ASSERT_TRUE(Join(client, "Open Room"));
  EXPECT_EQ(JoinAnswer(client), 0);
}

// A login whose answer cannot be encoded (here: more rooms to list than an array may hold) is refused and
// undone, not left logged in without an answer.
TEST_F(ZoneAccessTest, ALoginThatCannotBeAnsweredIsRefusedAndUndone) {
  for (int i = 0; i < 10001; ++i) {
    RoomSettings room;
    room.name = "Room " + std::to_string(i);
    ASSERT_TRUE(GetZone().CreateRoom(room));
  }
  server_->Start();
  RawClient client(server_->Port());
  ASSERT_TRUE(client.Handshake());
  ASSERT_TRUE(client.SendLogin("asha"));
  auto error = client.NextOf(MessageType::kLoginError);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->body->GetInt(fd::kCode), static_cast<std::int32_t>(protocol::ErrorCode::kLoginRefused));
  EXPECT_EQ(GetZone().FindUserByName("asha"), nullptr);
  EXPECT_TRUE(log_.Contains("undone: its LoginAnswer breaks the wire limits"));
  EXPECT_TRUE(client.PingPong()) << "the connection stays, and may log in again";
}

}  // namespace
}  // namespace server::net::test
