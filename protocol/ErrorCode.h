#pragma once

#include <cstdint>
#include <string_view>

namespace protocol {

// Numeric codes of Error, LoginError, RoomJoinError and refused handshakes. 1-99 belong to the wire and
// the server core; 200-203 are the game's own codes, whose texts the client installs as templates.
// One list: the enum, the names and docs/protocol.md follow it.
#define TP_PROTOCOL_ERROR_CODES(X)                                          \
  X(kMalformedMessage, 1, "malformed message")                              \
  X(kUnexpectedMessage, 2, "message not allowed in this state")             \
  X(kNotLoggedIn, 3, "not logged in")                                       \
  X(kAlreadyLoggedIn, 4, "already logged in")                               \
  X(kZoneUnknown, 5, "zone {0} does not exist")                             \
  X(kLoginRefused, 6, "login refused: {0}")                                 \
  X(kRoomUnknown, 7, "room {0} does not exist")                             \
  X(kNotInRoom, 8, "not joined to room {0}")                                \
  X(kAlreadyInRoom, 9, "already joined to room {0}")                        \
  X(kVariableNotWritable, 10, "variable {0} may not be written by clients") \
  X(kHandlerUnknown, 11, "no handler for request {0}")                      \
  X(kHandlerFailed, 12, "request {0} failed on the server")                 \
  X(kServerFull, 13, "the server is full")                                  \
  X(kTooManyVariables, 14, "too many variables")                            \
  X(kJoinFailed, 15, "room {0} could not be joined")                        \
  X(kUserKind, 200, "You are a {0}, You can not play the game!!")           \
  X(kVersionTooOld, 201, "Download latest version to play the game!!")      \
  X(kRoomFull, 202, "Room is full!!")                                       \
  X(kInvalidReferral, 203, "Invalid referral code!!")

enum class ErrorCode : std::int32_t {
#define TP_X(name, value, text) name = value,
  TP_PROTOCOL_ERROR_CODES(TP_X)
#undef TP_X
};

// The English default text of a code, with {0}, {1}, ... for its parameters; empty for unknown codes.
constexpr std::string_view ErrorCodeDefaultText(std::int32_t code) {
  switch (code) {
#define TP_X(name, value, text) \
  case value:                   \
    return text;
    TP_PROTOCOL_ERROR_CODES(TP_X)
#undef TP_X
  }
  return {};
}

}  // namespace protocol
