/*
 * Turns queued command entities into extension requests on the server client. The collector picks
 * up entities that carry both an object message and a command; for each, the room is looked up,
 * the request goes out if that room is joined, and the entity is flagged for destruction. A
 * request that cannot go out is therefore logged and dropped, not retried.
 */
#include "client/net/ObjectMessageSendSystem.h"

#include "client/ecs/Contexts.h"
#include "client/net/Extensions.h"
#include "platform/engine/Log.h"
#include "platform/netlib/Room.h"
#include "platform/netlib/ServerClient.h"

ObjectMessageSendSystem::ObjectMessageSendSystem(Contexts& contexts)
    : ReactiveSystem(contexts.network.CreateCollector(
          NetworkMatcher::AllOf({NetworkComponentsLookup::ObjectMessage, NetworkComponentsLookup::Command}))),
      _contexts(contexts) {}

void ObjectMessageSendSystem::Execute(std::vector<NetworkEntity*>& entities) {
  NetworkContext& network = _contexts.network;
  // Without a connection the client is null, so the room stays null too and the entities take the
  // error branch.
  const ServerClientPtr client = network.hasConnection() ? network.connection().value : nullptr;
  for (NetworkEntity* e : entities) {
    std::shared_ptr<netlib::Room> room;
    if (client)
      room = e->hasRoomName() ? client->GetRoomByName(e->roomName().value) : client->LastJoinedRoom();
    const std::string wire = Extensions::GetDescription(e->command().value);
    if (room && room->IsJoined()) {
      engine::Log::Info("Extension Request: {} to Room: {}", wire, room->Name());
      client->SendExtensionRequest(wire, e->objectMessage().value, room);
    } else {
      engine::Log::Error("Fail to send extension request..");
    }
    e->isDestroy(true);
  }
}
