#include "client/table_ui/StartDistributeCardManager.h"

#include <algorithm>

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
constexpr int kPasses = 3;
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
  Stop();
  // Every slot of the hand waits for its card from now on, whatever the server reveals meanwhile.
  for (ecs::Entity* e : playersGroup->GetEntities(snapshot_))
    if (PlayerViewHolder* view = PlayerViewHolder::Of(static_cast<TeenPattiEntity*>(e)->playerView().value))
      view->ExpectDeal();
  step_ = Invoke(kLeadIn, [this] { BeginDeal(); });
  entity->isDestroy(true);
}

void StartDistributeCardManager::OnAnyGameOver(TeenPattiEntity*) {
  Stop();
}

void StartDistributeCardManager::Stop() {
  StopRoutine(step_);
  step_ = 0;
  order_.clear();
  next_ = 0;
}

void StartDistributeCardManager::BeginDeal() {
  step_ = 0;
  TeenPattiContext& table = contexts->teenPatti;
  if (!table.hasTeenPattiConfigs() || table.teenPattiConfigs().value == nullptr ||
      !table.hasCardSpawnPosition() || table.cardSpawnPosition().value == nullptr)
    return;
  order_.clear();
  for (ecs::Entity* e : playersGroup->GetEntities(snapshot_)) {
    auto* p = static_cast<TeenPattiEntity*>(e);
    order_.emplace_back(p->viewIndex().value, p->playerId().Value);
    // Also whoever joined the hand during the lead-in: no card has landed yet. A player who packed
    // meanwhile is dealt nothing: his seat stays empty.
    if (p->isPlayerPack()) continue;
    if (PlayerViewHolder* view = PlayerViewHolder::Of(p->playerView().value)) view->ExpectDeal();
  }
  if (order_.empty()) return;
  std::stable_sort(order_.begin(), order_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  cardSeconds_ = kPassSeconds / static_cast<float>(order_.size());
  next_ = 0;
  DealNext();
}

void StartDistributeCardManager::DealNext() {
  step_ = 0;
  TeenPattiContext& table = contexts->teenPatti;
  const std::size_t total = order_.size() * kPasses;
  // Seats left empty since the deal began are passed over without a wait.
  while (next_ < total) {
    const std::size_t pass = next_ / order_.size();
    const std::string& id = order_[next_ % order_.size()].second;
    ++next_;
    TeenPattiEntity* player = ContextsExtensions::GetEntityWithPlayerId(table, id);
    if (player == nullptr || !player->isPlayerActive() || player->isPlayerPack() || !player->hasPlayerView())
      continue;
    PlayerViewHolder* view = PlayerViewHolder::Of(player->playerView().value);
    if (view == nullptr || view->cards.size() <= pass) continue;
    AudioService::Singleton().Play(SoundType::CardDistribution, 0);
    TeenPattiConfigs& configs = *table.teenPattiConfigs().value;
    engine::Object* spawn = table.cardSpawnPosition().value;
    if (configs.Card != nullptr) {
      // Flown above the table rather than under the slot, which stays hidden until the card lands.
      engine::Object* flying = nullptr;
      if (!configs.idleCards.empty()) {
        flying = configs.idleCards.back();
        configs.idleCards.pop_back();
      } else {
        flying = &GetEngine().Instantiate(*configs.Card, spawn->Parent());
      }
      flying->SetActive(true);
      flying->SetWorldPosition(spawn->WorldPosition());
      engine::Image& slot = *view->cards[pass];
      TeenPattiConfigs* pool = &configs;
      GetEngine()
          .GetTweens()
          .Move(*flying, slot.GetObject().WorldPosition(), cardSeconds_)
          .OnComplete([view, pass, flying, pool] {
            view->LandCard(pass);
            flying->SetActive(false);
            pool->idleCards.push_back(flying);
          });
    }
    if (next_ < total) step_ = Invoke(cardSeconds_, [this] { DealNext(); });
    return;
  }
}
