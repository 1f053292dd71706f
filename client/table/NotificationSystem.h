#pragma once
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/ReactiveSystem.h"

class Contexts;

// Turns each "notification" the server sent to the table into the one-shot event entities the table's
// systems and screens react to in the same pass, and shows or hides the waiting-for-players panel. Each
// notification stands alone: the order of states is the server's.
class NotificationSystem final : public ecs::ReactiveSystem<TeenPattiEntity> {
 public:
  explicit NotificationSystem(Contexts& contexts);

 protected:
  bool Filter(TeenPattiEntity* entity) override { return entity->hasNotification(); }
  void Execute(std::vector<TeenPattiEntity*>& entities) override;

 private:
  void GameState(const std::string& state, const protocol::ParamObject& params);
  void ShowWaitingPanel(bool shown);

  Contexts& _contexts;
  ecs::Group& _countDowns;
  std::vector<TeenPattiEntity*> _snapshot;
};
