/*
 * Encodes messages into shareable frames under the wire limits and builds error messages.
 * MakeError returns a plain message object, which still has to go through MakeFrame before it can
 * be sent.
 */
#include "server/net/WireFrame.h"

#include <spdlog/spdlog.h>

#include "protocol/Encoder.h"
#include "protocol/Fields.h"
#include "protocol/Message.h"
#include "protocol/ParamArray.h"

namespace server::net {

Frame MakeFrame(const protocol::ParamObject& message, const protocol::Limits& limits) {
  protocol::Encoder encoder(limits);
  auto out = std::make_shared<std::string>();
  if (!encoder.EncodeFrame(message, *out)) {
    spdlog::error("not sending a message that breaks the wire limits: {}", encoder.Error());
    // Callers may pass this null on to User::SendFrame, which returns false for it.
    return nullptr;
  }
  return out;
}

std::shared_ptr<protocol::ParamObject> MakeError(std::int32_t code, const std::vector<std::string>& args,
                                                 protocol::MessageType request) {
  auto m = protocol::NewMessage(protocol::MessageType::kError);
  m->PutInt(protocol::field::kCode, code);
  auto list = protocol::ParamArray::Create();
  // The arguments keep the caller's order.
  for (const auto& a : args)
    list->AddUtfString(a);
  m->PutParamArray(protocol::field::kArgs, list);
  m->PutInt(protocol::field::kRequest, static_cast<std::int32_t>(request));
  return m;
}

}  // namespace server::net
