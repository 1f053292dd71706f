/*
 * Handles entities whose Player component was removed: the seat is released and the entity marked
 * for destruction, and the local player's departure also loads a scene.
 */
#include "client/table/PlayerLeaveSystem.h"

#include "client/core/AppEngine.h"
#include "client/ecs/Contexts.h"
#include "client/table/ISeatView.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

PlayerLeaveSystem::PlayerLeaveSystem(Contexts& contexts)
    : ReactiveSystem(contexts.teenPatti.CreateCollector({ecs::Removed(TeenPattiMatcher::Player())})),
      _contexts(contexts) {}

void PlayerLeaveSystem::Execute(std::vector<TeenPattiEntity*>& entities) {
  for (TeenPattiEntity* e : entities) {
    engine::Log::Info("Player Leved..");
    // The filter asks for the component, but the view inside it may be null.
    if (e->playerView().value != nullptr) e->playerView().value->SetPlayer(false);
    e->isDestroy(true);
    if (e->isPlayerSelf()) {
      TeenPattiContext& table = _contexts.teenPatti;
      // Dashboard is the scene when SceneToLoad is not set.
      const std::string scene = table.hasSceneToLoad() ? table.sceneToLoad().value : std::string("Dashboard");
      if (engine::Engine* engine = AppEngine::Get()) engine->LoadScene(scene);
    }
  }
}
