#include "client/table_ui/StartDistributeCardManager.h"

#include <algorithm>

#include "client/ecs/Contexts.h"
#include "client/services/AudioService.h"
#include "client/table_ui/PlayerViewHolder.h"
#include "client/table_ui/TeenPattiConfigs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tweens.h"

namespace {
using M = TeenPattiMatcher;
using L = TeenPattiComponentsLookup;
}  // namespace

void StartDistributeCardManager::Awake() {
  contexts = &Contexts::sharedInstance();
  playersGroup = &contexts->teenPatti.GetGroup(M::AllOf({L::Player, L::PlayerView, L::PlayerActive, L::ViewIndex}));
  contexts->teenPatti.CreateEntity()->AddAnyDistributeCardListener(this).AddAnyGameOverListener(this);
}

void StartDistributeCardManager::OnAnyDistributeCard(TeenPattiEntity* entity) {
  StartRoutine(Deal());
  entity->isDestroy(true);
}

void StartDistributeCardManager::OnAnyGameOver(TeenPattiEntity*) {
  StopAllRoutines();
}

engine::Routine StartDistributeCardManager::Deal() {
  co_await engine::WaitSeconds(kLeadIn);
  TeenPattiContext& table = contexts->teenPatti;
  if (!table.hasTeenPattiConfigs() || table.teenPattiConfigs().value == nullptr ||
      !table.hasCardSpawnPosition() || table.cardSpawnPosition().value == nullptr)
    co_return;
  const TeenPattiConfigs& configs = *table.teenPattiConfigs().value;
  engine::Object* spawn = table.cardSpawnPosition().value;
  // The players are held for the whole deal; a snapshot entity that leaves stays valid until released.
  std::vector<TeenPattiEntity*> players;
  for (ecs::Entity* e : playersGroup->GetEntities())
    players.push_back(static_cast<TeenPattiEntity*>(e));
  if (players.empty()) co_return;
  std::stable_sort(players.begin(), players.end(),
                   [](TeenPattiEntity* a, TeenPattiEntity* b) { return a->viewIndex().value < b->viewIndex().value; });
  for (TeenPattiEntity* p : players)
    p->Retain(this);
  struct Release {
    std::vector<TeenPattiEntity*>& players;
    void* owner;
    ~Release() {
      for (TeenPattiEntity* p : players)
        p->Release(owner);
    }
  } release{players, this};
  const float d = kPassSeconds / static_cast<float>(players.size());
  for (int r = 0; r < 3; ++r) {
    for (TeenPattiEntity* player : players) {
      if (!player->isEnabled() || !player->isPlayerActive() || !player->hasPlayerView()) continue;
      PlayerViewHolder* view = player->playerView().value;
      if (view == nullptr || static_cast<int>(view->cards.size()) <= r) continue;
      AudioService::Singleton().Play(SoundType::CardDistribution, 0);
      engine::Image* slot = view->cards[static_cast<std::size_t>(r)];
      if (configs.Card != nullptr) {
        // Flown above the table rather than under the slot, which stays hidden until the card lands.
        engine::Object& flying = GetEngine().Instantiate(*configs.Card, spawn->Parent());
        flying.SetActive(true);
        flying.SetWorldPosition(spawn->WorldPosition());
        engine::Engine& eng = GetEngine();
        eng.GetTweens()
            .Move(flying, slot->GetObject().WorldPosition(), d)
            .OnComplete([slot, &flying, &eng, back = configs.backCard] {
              slot->GetObject().SetActive(true);
              slot->SetSprite(back);
              eng.Destroy(flying);
            });
      }
      co_await engine::WaitSeconds(d);
    }
  }
}
