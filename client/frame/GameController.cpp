#include "client/frame/GameController.h"

#include "client/ecs/NetworkContext.h"
#include "client/ecs/TeenPattiContext.h"
#include "client/frame/Services.h"
#include "client/net/Extensions.h"
#include "platform/netlib/ServerClient.h"
#include "protocol/ParamObject.h"

GameController::GameController() : services(Services::singleton()) {}

void GameController::Start() {
  Contexts& contexts = Contexts::sharedInstance();
  TeenPattiContext& table = contexts.teenPatti;
  // Set fails when one exists; the previous table's tear-down emptied the context.
  table.SetSlots(slots);
  table.SetCardSpawnPosition(cardSpawnPosition);
  table.SetTeenPattiConfigs(configs);
  table.SetCards(cards);
  table.SetBetButtonsPanel(betPanel);
  table.SetSideShowPanel(sideShowPanel);
  table.SetPotAmount(potAmount);
  table.SetSounds(refs.sounds);
  table.ReplaceSceneToLoad("Dashboard");
  table.SetTeenPattiRefs(refs);
  services.Initialize(contexts, *this);
  StartSystems(contexts);
}

// Tells the table the player went away or came back. Sent straight to the last joined room, without
// the outgoing pipeline and without a token.
void GameController::OnApplicationPause(bool paused) {
  NetworkContext& network = Contexts::sharedInstance().network;
  if (!network.hasConnection() || !network.connection().value) return;
  auto params = protocol::ParamObject::Create();
  params->PutBool("userPause", paused);
  const auto& client = network.connection().value;
  client->SendExtensionRequest(Extensions::GetDescription(CommandType::UserPause), params,
                               client->LastJoinedRoom());
}
