/*
 * Turns winner changes into crowns, particles, sounds and the local win panel, and clears the
 * effects when a game reset is signalled. The collector gathers changed entities, the filter
 * passes them all, and `Execute` decides from each entity's current state what to show or hide.
 */
#include "client/table_ui/WinParticlesEmitSystem.h"

#include "client/ecs/Contexts.h"
#include "client/ecs/Refs.h"
#include "client/services/audio/AudioService.h"
#include "client/table_ui/PlayerViewHolder.h"
#include "platform/engine/AnimationPlayer.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"
#include "platform/engine/ParticleEmitter.h"

namespace {
using M = TeenPattiMatcher;
using L = TeenPattiComponentsLookup;
constexpr int kBurst = 60;

void SetActive(engine::Object* object, bool active) {
  if (object != nullptr) object->SetActive(active);
}
}  // namespace

WinParticlesEmitSystem::WinParticlesEmitSystem(Contexts& contexts)
    : ReactiveSystem(contexts.teenPatti.CreateCollector(
          {ecs::AddedOrRemoved(M::AllOf({L::Player, L::PlayerView, L::Winner})),
           ecs::Added(M::ResetGame())})),
      _contexts(contexts),
      _seated(contexts.teenPatti.GetGroup(M::AllOf({L::Player, L::PlayerView}))) {}

void WinParticlesEmitSystem::Execute(std::vector<TeenPattiEntity*>& entities) {
  TeenPattiContext& table = _contexts.teenPatti;
  // Stays null until the table's references are set; the uses below allow for that.
  engine::Object* panel = table.hasTeenPattiRefs() ? table.teenPattiRefs().value.winParticlePanel : nullptr;
  for (TeenPattiEntity* e : entities) {
    if (e->isPlayer() && e->hasPlayerView()) {
      PlayerViewHolder* view = PlayerViewHolder::Of(e->playerView().value);
      if (view == nullptr) continue;
      if (e->isWinner()) {
        SetActive(view->winningParticles, true);
        if (view->winningParticles != nullptr)
          if (auto* emitter = view->winningParticles->GetComponentInChildren<engine::ParticleEmitter>())
            emitter->Emit(kBurst);
        SetActive(view->crownImage, true);
        // Runs once per winner: if the local player and an opponent win in the same batch, both
        // sounds are requested, but only the local win opens the panel.
        if (e->isPlayerSelf()) {
          AudioService::Singleton().Play(SoundType::GameWin, 0);
          if (panel != nullptr) {
            if (auto* text = panel->GetComponentInChildren<engine::Label>()) text->SetText("");
            panel->SetActive(true);
            if (auto* animation = panel->GetComponent<engine::AnimationPlayer>())
              animation->Play("zoom_normal");
          }
        } else {
          AudioService::Singleton().Play(SoundType::OpponentWin, 0);
        }
      } else {
        // Losing the winner mark hides just the crown; the particles object stays active until the
        // reset below.
        SetActive(view->crownImage, false);
      }
    }
    // Tested apart from the player branch, because the entity carrying the reset need not be a
    // player.
    if (e->isResetGame()) {
      // The reset covers every seated player, not just the entities in this batch.
      for (TeenPattiEntity* p : _seated.GetEntities(_snapshot))
        if (PlayerViewHolder* view = PlayerViewHolder::Of(p->playerView().value))
          SetActive(view->winningParticles, false);
      SetActive(panel, false);
    }
  }
}
