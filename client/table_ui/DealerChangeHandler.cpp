/*
 * Sends the chosen dealer number as a variable of the last joined room and changes nothing
 * locally. Without a connection, or with a null client in it, the click is dropped.
 */
#include "client/table_ui/DealerChangeHandler.h"

#include "client/ecs/Contexts.h"
#include "client/ecs/NetworkContext.h"
#include "platform/netlib/Room.h"
#include "platform/netlib/RoomVariable.h"
#include "platform/netlib/ServerClient.h"
#include "protocol/ParamValue.h"

void DealerChangeHandler::OnClick() {
  NetworkContext& network = Contexts::sharedInstance().network;
  if (!network.hasConnection() || !network.connection().value) return;
  const auto& client = network.connection().value;
  client->SetRoomVariables(
      {netlib::RoomVariable::Create("dealerImageNumber", protocol::ParamValue::Int(dealerNumber))},
      client->LastJoinedRoom());
}
