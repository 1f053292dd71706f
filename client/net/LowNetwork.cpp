/*
 * Drops the connection first, then loads the login scene for a fresh start.
 */
#include "client/net/LowNetwork.h"

#include "client/core/QuitConnection.h"
#include "client/ecs/Contexts.h"
#include "platform/engine/Engine.h"

void LowNetwork::OkButton() {
  QuitConnection(Contexts::sharedInstance());
  GetEngine().LoadScene("Login");
}
