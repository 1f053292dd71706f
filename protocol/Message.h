#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "protocol/MessageType.h"
#include "protocol/fwd.h"

namespace protocol {

// One decoded message. The body is the whole map, "op" included, and has passed its schema: every required
// field is present with its type, so readers may use the strict getters on those fields.
struct Message {
  MessageType type{};
  std::shared_ptr<ParamObject> body;
};

// A body with "op" set, ready for the message's fields.
std::shared_ptr<ParamObject> NewMessage(MessageType type);

Direction MessageDirection(MessageType type);

// Checks "op" and the fields of its schema. Unknown extra fields are allowed (later versions may add some).
bool ValidateMessage(const ParamObject& body, MessageType& type, std::string& error);

// Decode plus validation; on failure error says which and why.
bool DecodeMessage(std::string_view bytes, Decoder& decoder, Message& out, std::string& error);

// The records inside messages: a user {id:int, name:string, vars:object} and a room {id:int, name:string,
// group:string, maxUsers:int, userCount:int, vars?:object, users?:array of users}.
bool ValidateUserRecord(const ParamObject& user, std::string& error);
bool ValidateRoomRecord(const ParamObject& room, std::string& error);

}  // namespace protocol
