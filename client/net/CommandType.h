#pragma once
// The extension commands the client sends to a room: the room requests of protocol/Commands.h, in order.

#include "protocol/Commands.h"

// Stored in the Command component; only the wire name travels.
enum class CommandType : int {
#define TP_X(member, wire, place) member,
  TP_PROTOCOL_ROOM_REQUESTS(TP_X)
#undef TP_X
};
