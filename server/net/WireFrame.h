#pragma once

#include <memory>
#include <string>
#include <vector>

#include "protocol/Limits.h"
#include "protocol/MessageType.h"
#include "protocol/ParamObject.h"

namespace server::net {

// One encoded frame, shared by every session it is sent to.
using Frame = std::shared_ptr<const std::string>;

// Encodes a message; logs and returns null when it breaks a limit (the message is then not sent).
Frame MakeFrame(const protocol::ParamObject& message, const protocol::Limits& limits);

// Error {code, args, request?}.
std::shared_ptr<protocol::ParamObject> MakeError(std::int32_t code, const std::vector<std::string>& args,
                                                 protocol::MessageType request);

}  // namespace server::net
