/*
 * Passes a feature's command on to NetworkExtension with the network context of the running scene,
 * so callers need none of their own. SetContexts has to come first; until then a command is logged
 * and dropped. NetworkExtension reads the token source back from this singleton.
 */
#include "client/net/NetworkEntityService.h"

#include "client/ecs/Contexts.h"
#include "client/net/Extensions.h"
#include "client/net/NetworkExtension.h"
#include "platform/engine/Log.h"

NetworkEntityService& NetworkEntityService::singleton() {
  static NetworkEntityService service;
  return service;
}

void NetworkEntityService::CreateObjectMessageEntity(CommandType commandType, ParamObjectPtr message,
                                                     std::optional<std::string> roomName) {
  if (_contexts == nullptr) {
    engine::Log::Error("Commands cannot be sent from this scene; {} is dropped",
                       Extensions::GetDescription(commandType));
    return;
  }
  NetworkExtension::CreateObjectMessage(_contexts->network, commandType, std::move(message),
                                        std::move(roomName));
}
