#include "client/frame/Services.h"

#include "client/frame/GameController.h"

Services& Services::singleton() {
  static Services services;
  return services;
}

void Services::Initialize([[maybe_unused]] Contexts& contexts,
                          [[maybe_unused]] GameController& gameController) {
  // AudioService: the table's sounds and its music and effect players.
  // NetworkEntityService: the contexts its command entities are made in.
}
