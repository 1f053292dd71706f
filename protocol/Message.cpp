/*
 * Creates message bodies and checks received ones against a table of fields per message type.
 * DecodeMessage decodes the bytes and passes the body to ValidateMessage, which reads the op,
 * picks the table through Schema and lets CheckFields compare presence and type. That path does
 * not look inside nested user and room records; callers check those with the two record
 * validators. The switches over known ops and directions are generated from TP_PROTOCOL_MESSAGES,
 * while Schema is kept by hand.
 */
#include "protocol/Message.h"

#include <fmt/format.h>
#include <array>
#include <initializer_list>
#include <span>

#include "protocol/Decoder.h"
#include "protocol/Fields.h"
#include "protocol/ParamArray.h"
#include "protocol/ParamObject.h"

namespace protocol {
namespace {

// One row of a table. The type must match exactly, with no conversion: a long is refused where an
// int is listed, even if its value would fit.
struct FieldSpec {
  std::string_view name;
  ValueType type;
  bool required;
};

using F = FieldSpec;
constexpr bool kReq = true;
constexpr bool kOpt = false;
constexpr ValueType kStr = ValueType::kUtfString;
constexpr ValueType kInt = ValueType::kInt;
constexpr ValueType kBool = ValueType::kBool;
constexpr ValueType kObj = ValueType::kObject;
constexpr ValueType kArr = ValueType::kArray;

namespace fd = field;

// Field lists per message; docs/protocol.md mirrors these tables.
constexpr F kHandshake[] = {{fd::kVersion, kInt, kReq}, {fd::kClient, kStr, kReq}};
// A table cannot tie fields to each other: code and args are optional whatever ok says, so a
// refusal without a code passes too.
constexpr F kHandshakeAnswer[] = {{fd::kOk, kBool, kReq},    {fd::kVersion, kInt, kReq},
                                  {fd::kServer, kStr, kReq}, {fd::kIdleSeconds, kInt, kReq},
                                  {fd::kCode, kInt, kOpt},   {fd::kArgs, kArr, kOpt}};
constexpr F kLogin[] = {{fd::kZone, kStr, kReq},
                        {fd::kUserName, kStr, kReq},
                        {fd::kPassword, kStr, kReq},
                        {fd::kParams, kObj, kReq}};
constexpr F kLoginAnswer[] = {{fd::kUser, kObj, kReq}, {fd::kZone, kStr, kReq}, {fd::kRooms, kArr, kReq}};
constexpr F kCodeArgs[] = {{fd::kCode, kInt, kReq}, {fd::kArgs, kArr, kReq}};
constexpr F kJoinRoom[] = {{fd::kName, kStr, kReq}};
constexpr F kRoomJoined[] = {{fd::kRoom, kObj, kReq}};
constexpr F kRoomJoinError[] = {{fd::kCode, kInt, kReq}, {fd::kArgs, kArr, kReq}, {fd::kName, kStr, kOpt}};
constexpr F kLeaveRoom[] = {{fd::kRoom, kInt, kReq}};
constexpr F kUserEntered[] = {{fd::kRoom, kInt, kReq}, {fd::kUser, kObj, kReq}};
constexpr F kUserLeft[] = {{fd::kRoom, kInt, kReq}, {fd::kUser, kInt, kReq}};
constexpr F kRoomVars[] = {{fd::kRoom, kInt, kReq}, {fd::kVars, kObj, kReq}};
constexpr F kSetUserVars[] = {{fd::kVars, kObj, kReq}};
constexpr F kUserVarsUpdate[] = {{fd::kUser, kInt, kReq}, {fd::kVars, kObj, kReq}};
constexpr F kExtension[] = {{fd::kCmd, kStr, kReq}, {fd::kParams, kObj, kReq}, {fd::kRoom, kInt, kOpt}};
constexpr F kPing[] = {{fd::kSeq, kInt, kReq}};
constexpr F kError[] = {
    {fd::kCode, kInt, kReq}, {fd::kArgs, kArr, kReq}, {fd::kRequest, kInt, kOpt}, {fd::kMessage, kStr, kOpt}};
constexpr F kDisconnect[] = {{fd::kReason, kStr, kReq}, {fd::kMessage, kStr, kOpt}};

// Requests and their counterparts with the same shape share a table, such as ping and pong, so a
// change to one row affects both. The spans point at static arrays and stay valid.
std::span<const FieldSpec> Schema(MessageType type) {
  switch (type) {
    case MessageType::kHandshake:
      return kHandshake;
    case MessageType::kHandshakeAnswer:
      return kHandshakeAnswer;
    case MessageType::kLogin:
      return kLogin;
    case MessageType::kLoginAnswer:
      return kLoginAnswer;
    case MessageType::kLoginError:
      return kCodeArgs;
    case MessageType::kJoinRoom:
      return kJoinRoom;
    case MessageType::kRoomJoined:
      return kRoomJoined;
    case MessageType::kRoomJoinError:
      return kRoomJoinError;
    case MessageType::kLeaveRoom:
      return kLeaveRoom;
    case MessageType::kUserEntered:
      return kUserEntered;
    case MessageType::kUserLeft:
      return kUserLeft;
    case MessageType::kSetRoomVariables:
      return kRoomVars;
    case MessageType::kRoomVariablesUpdate:
      return kRoomVars;
    case MessageType::kSetUserVariables:
      return kSetUserVars;
    case MessageType::kUserVariablesUpdate:
      return kUserVarsUpdate;
    case MessageType::kExtensionRequest:
      return kExtension;
    case MessageType::kExtensionResponse:
      return kExtension;
    case MessageType::kPing:
      return kPing;
    case MessageType::kPong:
      return kPing;
    case MessageType::kError:
      return kError;
    case MessageType::kDisconnect:
      return kDisconnect;
  }
  // CheckFields accepts anything against an empty table, so a new message type without a case
  // above would go unchecked.
  return {};
}

// Each op in the list becomes a case label that falls through to the one return true.
// ValidateMessage relies on this before casting, because Schema would give an unknown op an empty
// table.
bool KnownType(std::int32_t op) {
  switch (op) {
#define TP_X(name, value, dir) case value:
    TP_PROTOCOL_MESSAGES(TP_X)
#undef TP_X
    return true;
  }
  return false;
}

// Stops at the first mismatch in table order, so error names one field only. Keys that no row
// lists are ignored, which lets op itself and additional fields through.
bool CheckFields(const ParamObject& object, std::span<const FieldSpec> fields, std::string_view what,
                 std::string& error) {
  for (const FieldSpec& f : fields) {
    const ParamValue* v = object.Find(f.name);
    if (!v) {
      if (!f.required) continue;
      error = fmt::format("{}: missing field \"{}\"", what, f.name);
      return false;
    }
    // Optional fields that are present get here as well. A null value is not the same as an absent
    // field: an optional int holding null is refused.
    if (v->Type() != f.type) {
      error = fmt::format("{}: field \"{}\" is {}, expected {}", what, f.name, ValueTypeName(v->Type()),
                          ValueTypeName(f.type));
      return false;
    }
  }
  return true;
}

constexpr F kUserRecord[] = {{fd::kId, kInt, kReq}, {fd::kName, kStr, kReq}, {fd::kVars, kObj, kReq}};
constexpr F kRoomRecord[] = {{fd::kId, kInt, kReq},        {fd::kName, kStr, kReq},
                             {fd::kGroup, kStr, kReq},     {fd::kMaxUsers, kInt, kReq},
                             {fd::kUserCount, kInt, kReq}, {fd::kVars, kObj, kOpt},
                             {fd::kUsers, kArr, kOpt}};

}  // namespace

// Only op is set; the caller adds the fields that the type's table requires.
std::shared_ptr<ParamObject> NewMessage(MessageType type) {
  auto body = std::make_shared<ParamObject>();
  body->PutInt(field::kOp, static_cast<std::int32_t>(type));
  return body;
}

Direction MessageDirection(MessageType type) {
  switch (type) {
#define TP_X(name, value, dir) \
  case MessageType::k##name:   \
    return Direction::dir;
    TP_PROTOCOL_MESSAGES(TP_X)
#undef TP_X
  }
  // Reached only by a value outside the list, such as a raw number cast without KnownType.
  return Direction::kBoth;
}

bool ValidateMessage(const ParamObject& body, MessageType& type, std::string& error) {
  const ParamValue* op = body.Find(field::kOp);
  // The encoding counts, not only the number: an op sent with tag 0xd3 is decoded as a long and
  // refused here.
  if (!op || op->Type() != ValueType::kInt) {
    error = "message has no int field \"op\"";
    return false;
  }
  if (!KnownType(op->AsInt())) {
    error = fmt::format("unknown message op {}", op->AsInt());
    return false;
  }
  // Assigned before the fields are checked, so type may have changed even when the result is
  // false.
  type = static_cast<MessageType>(op->AsInt());
  return CheckFields(body, Schema(type), MessageTypeName(type), error);
}

bool DecodeMessage(std::string_view bytes, Decoder& decoder, Message& out, std::string& error) {
  auto body = decoder.Decode(bytes);
  if (!body) {
    error = decoder.Error();
    return false;
  }
  // A local type, since ValidateMessage may set it and still fail; out is written only after every
  // check has passed.
  MessageType type{};
  if (!ValidateMessage(*body, type, error)) return false;
  out.type = type;
  out.body = std::move(body);
  return true;
}

bool ValidateUserRecord(const ParamObject& user, std::string& error) {
  return CheckFields(user, kUserRecord, "user record", error);
}

bool ValidateRoomRecord(const ParamObject& room, std::string& error) {
  if (!CheckFields(room, kRoomRecord, "room record", error)) return false;
  // The table only establishes that users is an array, so its elements are checked here. An absent
  // or empty list passes, and the first bad record ends the loop with its own error text.
  if (auto users = room.FindParamArray(field::kUsers)) {
    for (const ParamValue& u : *users) {
      auto record = u.TryObject();
      if (!record) {
        error = "room record: a users element is not an object";
        return false;
      }
      if (!ValidateUserRecord(*record, error)) return false;
    }
  }
  return true;
}

}  // namespace protocol
