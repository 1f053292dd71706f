#include "client/frame/Services.h"

#include "client/frame/GameController.h"
#include "client/net/NetworkEntityService.h"

Services& Services::singleton() {
  static Services services;
  return services;
}

void Services::Initialize(Contexts& contexts, [[maybe_unused]] GameController& gameController) {
  // AudioService: the table's sounds and its music and effect players.
  NetworkEntityService::singleton().SetContexts(contexts);
}
