/*
 * Waits for the "contests" variable, parses its JSON array, sorts it and hands the list to the
 * scroll view. A bad answer leaves the carousel with its previous contests.
 */
#include "client/lobby/GameListController.h"

#include <algorithm>
#include <vector>

#include "client/ecs/Contexts.h"
#include "client/lobby/Contests.h"
#include "client/lobby/GameScrollView.h"
#include "client/lobby/LobbyAnswer.h"

void GameListController::Start() {
  Contexts::sharedInstance().network.CreateEntity()->AddAnyObjectVarListener(this);
}

void GameListController::OnAnyObjectVar(NetworkEntity* entity, const std::string& key,
                                        const ParamObjectPtr& value) {
  if (key != "contests") return;
  // Marked after the key check, so variables of other names are left to their own listeners.
  entity->isDestroy(true);
  BaseResponse<std::vector<Contests>> response;
  if (!lobbyanswer::ReadList(key, value, response)) return;
  // Stable: contests of equal order keep the server's order.
  std::stable_sort(response.value.begin(), response.value.end(), [](const Contests& a, const Contests& b) {
    return a.contestSchedule.contestOrder < b.contestSchedule.contestOrder;
  });
  if (scrollView != nullptr) scrollView->UpdateData(std::move(response.value));
}
