/*
 * Runs a seat's turn timer from its player's turn flag. Both gaining and losing the turn bring an
 * entity here, and Execute looks at the flag as it stands now to start or stop the timer.
 */
#include "client/table/PlayerProgressSystem.h"

#include "client/core/AppEngine.h"
#include "client/ecs/Contexts.h"
#include "client/services/audio/AudioPreferences.h"
#include "client/services/audio/AudioService.h"
#include "client/table/ISeatView.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Vibration.h"

namespace {
using M = TeenPattiMatcher;
using L = TeenPattiComponentsLookup;
}  // namespace

PlayerProgressSystem::PlayerProgressSystem(Contexts& contexts)
    : ReactiveSystem(contexts.teenPatti.CreateCollector(
          {ecs::AddedOrRemoved(M::AllOf({L::Player, L::PlayerView, L::PlayerTurn}))})) {}

bool PlayerProgressSystem::IsVibrateOn() {
  engine::Engine* engine = AppEngine::Get();
  // Without an engine there are no preferences to read, so vibration counts as on, the same as for
  // a key never saved.
  if (engine == nullptr) return true;
  return engine->Prefs().GetInt(AudioPreferences::kVibrateKey, 1) == 1;
}

void PlayerProgressSystem::Execute(std::vector<TeenPattiEntity*>& entities) {
  for (TeenPattiEntity* e : entities) {
    ISeatView* view = e->playerView().value;
    if (view == nullptr) continue;
    if (!e->isPlayerTurn()) {
      view->StopProgress();
      continue;
    }
    if (e->isPlayerSelf()) {
      AudioService::Singleton().Play(SoundType::PlayerTurn, 0);
      if (IsVibrateOn()) engine::Vibration::Vibrate();
    }
    view->StartProgress();
  }
}
