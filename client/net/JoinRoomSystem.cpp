/*
 * Turns the join choices held as components on teen-patti entities into extension requests to the
 * game server, and records whether the table is being entered by code. Execute does the sending,
 * both for entities the collector reports and for those Initialize finds already there at
 * start-up. The client is looked up once per pass from the network context. Each handled entity is
 * marked for destruction whether or not its request could be sent.
 */
#include "client/net/JoinRoomSystem.h"

#include "client/ecs/Contexts.h"
#include "client/ecs/NetworkContext.h"
#include "platform/engine/Log.h"
#include "platform/netlib/ServerClient.h"
#include "protocol/ParamObject.h"

JoinRoomSystem::JoinRoomSystem(Contexts& contexts)
    : ReactiveSystem(contexts.teenPatti.CreateCollector(TeenPattiMatcher::AnyOf(
          {TeenPattiComponentsLookup::BootAmountSelected, TeenPattiComponentsLookup::ReferralCodeCommand,
           TeenPattiComponentsLookup::PrivateTableCommand}))),
      _contexts(contexts) {}

// Only codes and private tables are looked for here; an entity with just a boot amount is sent
// through the collector alone.
void JoinRoomSystem::Initialize() {
  std::vector<ecs::Entity*> found;
  _contexts.teenPatti
      .GetGroup(TeenPattiMatcher::AnyOf(
          {TeenPattiComponentsLookup::ReferralCodeCommand, TeenPattiComponentsLookup::PrivateTableCommand}))
      .GetEntities(found);
  std::vector<TeenPattiEntity*> waiting;
  for (ecs::Entity* e : found)
    waiting.push_back(static_cast<TeenPattiEntity*>(e));
  if (!waiting.empty()) Execute(waiting);
}

void JoinRoomSystem::Execute(std::vector<TeenPattiEntity*>& entities) {
  NetworkContext& network = _contexts.network;
  const ServerClientPtr client = network.hasConnection() ? network.connection().value : nullptr;
  for (TeenPattiEntity* e : entities) {
    // An entity handed over by Initialize may be reported by the collector as well; the mark set
    // at the end of the loop keeps its request from going out twice.
    if (e->isDestroy()) continue;
    auto params = protocol::ParamObject::Create();
    if (e->hasBootAmountSelected()) {
      params->PutLong("boot_amount", e->bootAmountSelected().value);
      if (client) client->SendExtensionRequest(ReqJoin, params);
      _contexts.teenPatti.isJoinedByCode(false);
    }
    if (e->hasReferralCodeCommand()) {
      params->PutUtfString("referral_code", e->referralCodeCommand().value);
      if (client) client->SendExtensionRequest(ReqJoinTeenpattiByReferral, params);
      _contexts.teenPatti.isJoinedByCode(true);
    }
    if (e->hasPrivateTableCommand()) {
      // The server picks the code; it comes back in the joined room's name.
      auto create = protocol::ParamObject::Create();
      // A separate object is used because `params` may already hold a boot amount or a referral
      // code from the branches above.
      create->PutBool("create", true);
      create->PutLong("boot_amount", e->privateTableCommand().boot);
      create->PutBool("bots", e->privateTableCommand().bots);
      if (client) client->SendExtensionRequest(ReqJoinTeenpattiByReferral, create);
      _contexts.teenPatti.isJoinedByCode(true);
    }
    if (!client) engine::Log::Error("No connection: the table join was not sent");
    e->isDestroy(true);
  }
}
