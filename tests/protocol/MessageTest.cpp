/*
 * Checks the message layer above the codec: a body made by NewMessage already carries its op, and
 * validation compares its fields with what that op requires. Refusals are recognised by fragments
 * of the error text, which names the message and the field. The last test pins a complete frame
 * byte by byte, so it also fixes field order and number widths.
 */
#include "protocol/Message.h"

#include <gtest/gtest.h>

#include "protocol/Decoder.h"
#include "protocol/Encoder.h"
#include "protocol/Fields.h"
#include "protocol/ParamArray.h"
#include "protocol/ParamObject.h"

namespace protocol {
namespace {

TEST(MessageTest, DecodesAValidExtensionRequest) {
  auto body = NewMessage(MessageType::kExtensionRequest);
  body->PutUtfString(field::kCmd, "control.place_bet");
  body->PutParamObject(field::kParams, ParamObject::Create());
  body->PutInt(field::kRoom, 4);
  std::string bytes;
  Encoder enc;
  ASSERT_TRUE(enc.EncodeObject(*body, bytes));
  Decoder dec;
  Message m;
  std::string error;
  ASSERT_TRUE(DecodeMessage(bytes, dec, m, error)) << error;
  EXPECT_EQ(m.type, MessageType::kExtensionRequest);
  EXPECT_EQ(m.body->GetInt(field::kRoom), 4);
  EXPECT_EQ(MessageDirection(m.type), Direction::kToServer);
}

TEST(MessageTest, SchemaRefusals) {
  struct Case {
    const char* name;
    std::shared_ptr<ParamObject> body;
    const char* reason;
  };
  // These three are built without NewMessage, because it would supply a valid op and hide the
  // fault under test.
  auto noOp = ParamObject::Create();
  auto unknownOp = ParamObject::Create();
  unknownOp->PutInt(field::kOp, 999);
  // The value 1 is not the point here: the op has to be an int, and a long is refused as if the
  // field were absent.
  auto longOp = ParamObject::Create();
  longOp->PutLong(field::kOp, 1);
  // With a valid op from NewMessage, the refusal can come only from the message's own fields.
  auto missing = NewMessage(MessageType::kJoinRoom);
  auto wrongType = NewMessage(MessageType::kLeaveRoom);
  wrongType->PutUtfString(field::kRoom, "The Lobby");
  const Case cases[] = {
      {"no op", noOp, "no int field \"op\""},
      {"unknown op", unknownOp, "unknown message op 999"},
      {"op as long", longOp, "no int field"},
      {"missing field", missing, "JoinRoom: missing field \"name\""},
      {"wrong type", wrongType, "LeaveRoom: field \"room\" is utf-string, expected int"},
  };
  for (const Case& c : cases) {
    MessageType type{};
    std::string error;
    EXPECT_FALSE(ValidateMessage(*c.body, type, error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

TEST(MessageTest, RoomRecordChecksItsUsers) {
  auto user = ParamObject::Create();
  user->PutInt(field::kId, 1);
  user->PutUtfString(field::kName, "asha");
  auto users = ParamArray::Create();
  users->AddParamObject(user);
  ParamObject room;
  room.PutInt(field::kId, 1);
  room.PutUtfString(field::kName, "The Lobby");
  room.PutUtfString(field::kGroup, "lobby");
  room.PutInt(field::kMaxUsers, 0);
  room.PutInt(field::kUserCount, 1);
  room.PutParamArray(field::kUsers, users);
  std::string error;
  EXPECT_FALSE(ValidateRoomRecord(room, error));
  EXPECT_NE(error.find("\"vars\""), std::string::npos) << error;
  // users holds a pointer to this same object, so changing it here changes the room already built.
  // The room itself never gets vars, which shows that the field missed above was the user's.
  user->PutParamObject(field::kVars, ParamObject::Create());
  EXPECT_TRUE(ValidateRoomRecord(room, error)) << error;
}

// The example in docs/protocol.md, byte for byte.
TEST(MessageTest, DocumentedExampleEncodesAsPrinted) {
  // The order of the Put calls is the order on the wire, so moving one changes the expected bytes.
  auto params = ParamObject::Create();
  params->PutDouble("bet", 20.0);
  params->PutUtfString("token", "...");
  auto m = NewMessage(MessageType::kExtensionRequest);
  m->PutUtfString(field::kCmd, "control.place_bet");
  m->PutParamObject(field::kParams, params);
  m->PutInt(field::kRoom, 4);
  std::string frame;
  Encoder enc;
  ASSERT_TRUE(enc.EncodeFrame(*m, frame));
  // Pieces with zero bytes are given an explicit size, because a literal would end at the first
  // zero. Tags stand apart from names such as "bet" because a hex escape would swallow the letters
  // b and e as digits. The length 0x48 is 72, the bytes after the header, and 0x84 opens the map
  // of four fields.
  const std::string expected = std::string("\x00\x00\x00\x48\x84", 5) + "\xa2op" +
                               std::string("\xd2\x00\x00\x00\x10", 5) +
                               "\xa3"
                               "cmd"
                               "\xb1"
                               "control.place_bet"
                               "\xa6"
                               "params"
                               "\x82"
                               "\xa3"
                               "bet" +
                               std::string("\xcb\x40\x34\x00\x00\x00\x00\x00\x00", 9) +
                               "\xa5"
                               "token"
                               "\xa3"
                               "..." +
                               "\xa4"
                               "room" +
                               std::string("\xd2\x00\x00\x00\x04", 5);
  EXPECT_EQ(frame, expected);
}

}  // namespace
}  // namespace protocol
