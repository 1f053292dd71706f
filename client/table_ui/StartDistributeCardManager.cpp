#include "client/table_ui/StartDistributeCardManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "client/ecs/Contexts.h"
#include "client/ecs/ContextsExtensions.h"
#include "client/services/audio/AudioService.h"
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
  playersGroup =
      &contexts->teenPatti.GetGroup(M::AllOf({L::Player, L::PlayerView, L::PlayerActive, L::ViewIndex}));
  contexts->teenPatti.CreateEntity()
      ->AddAnyDistributeCardListener(this)
      .AddAnyGameOverListener(this)
      .AddAnyGameStateListener(this);
}

void StartDistributeCardManager::OnAnyGameState(TeenPattiEntity*, const std::string& value) {
  if (value != "Running") {
    openedMidHand_ = false;
    // Before the deal or between hands: the next hand's deal is seen as it happens.
    if (value != "Result") sawHandStart_ = true;
    return;
  }
  if (sawHandStart_) return;
  sawHandStart_ = true;
  openedMidHand_ = true;
}

void StartDistributeCardManager::Update() {
  if (openedMidHand_) LayDealtCards();
}

void StartDistributeCardManager::LayDealtCards() {
  TeenPattiContext& table = contexts->teenPatti;
  if (!table.hasTeenPattiConfigs() || table.teenPattiConfigs().value == nullptr) return;
  const engine::Sprite back = table.teenPattiConfigs().value->backCard;
  for (ecs::Entity* e : playersGroup->GetEntities()) {
    auto* player = static_cast<TeenPattiEntity*>(e);
    if (!player->isPlayerActive() || player->isPlayerPack() || !player->hasPlayerView()) continue;
    PlayerViewHolder* view = PlayerViewHolder::Of(player->playerView().value);
    if (view == nullptr || !laidFor_.insert(player->playerId().Value).second) continue;
    // The local player's See Cards comes with the hand's start, which this scene did not see.
    if (player->isPlayerSelf()) table.CreateEntity()->isGameRunning(true).isDestroy(true);
    for (engine::Image* slot : view->cards) {
      // A face the server already showed stays.
      if (slot->GetObject().ActiveSelf()) continue;
      slot->GetObject().SetActive(true);
      slot->SetSprite(back);
    }
  }
}

void StartDistributeCardManager::OnAnyDistributeCard(TeenPattiEntity* entity) {
  sawHandStart_ = true;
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
  // The snapshot keeps ids, not entities: a player who leaves during the deal is simply not found.
  std::vector<std::pair<int, std::string>> players;
  for (ecs::Entity* e : playersGroup->GetEntities()) {
    auto* p = static_cast<TeenPattiEntity*>(e);
    players.emplace_back(p->viewIndex().value, p->playerId().Value);
  }
  if (players.empty()) co_return;
  std::stable_sort(players.begin(), players.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  const float d = kPassSeconds / static_cast<float>(players.size());
  for (int r = 0; r < 3; ++r) {
    for (const auto& entry : players) {
      TeenPattiEntity* player = ContextsExtensions::GetEntityWithPlayerId(table, entry.second);
      if (player == nullptr || !player->isPlayerActive() || !player->hasPlayerView()) continue;
      PlayerViewHolder* view = PlayerViewHolder::Of(player->playerView().value);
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
