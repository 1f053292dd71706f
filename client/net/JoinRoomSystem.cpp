#include "client/net/JoinRoomSystem.h"

#include "client/ecs/Contexts.h"
#include "client/ecs/NetworkContext.h"
#include "platform/engine/Log.h"
#include "platform/netlib/ServerClient.h"
#include "protocol/ParamObject.h"

JoinRoomSystem::JoinRoomSystem(Contexts& contexts)
    : ReactiveSystem(contexts.teenPatti.CreateCollector(TeenPattiMatcher::AnyOf(
          {TeenPattiComponentsLookup::BootAmountSelected, TeenPattiComponentsLookup::ReferralCodeCommand}))),
      _contexts(contexts) {}

void JoinRoomSystem::Execute(std::vector<TeenPattiEntity*>& entities) {
  NetworkContext& network = _contexts.network;
  const ServerClientPtr client = network.hasConnection() ? network.connection().value : nullptr;
  for (TeenPattiEntity* e : entities) {
    auto params = protocol::ParamObject::Create();
    if (e->hasBootAmountSelected()) {
      params->PutLong("boot_amount", e->bootAmountSelected().value);
      if (client) client->SendExtensionRequest(ReqJoin, params);
    }
    if (e->hasReferralCodeCommand()) {
      params->PutUtfString("referral_code", e->referralCodeCommand().value);
      if (client) client->SendExtensionRequest(ReqJoinTeenpattiByReferral, params);
    }
    if (!client) engine::Log::Error("No connection: the table join was not sent");
    e->isDestroy(true);
  }
}
