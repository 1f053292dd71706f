/*
 * Ties each scene name to its builder function, so that the engine can build a scene by name.
 */
#include "client/scenes/Scenes.h"

#include "platform/engine/Engine.h"

namespace scenes {

void RegisterScenes(engine::Engine& engine) {
  engine.RegisterScene(kLogin, BuildLoginScene);
  engine.RegisterScene(kDashboard, BuildDashboardScene);
  engine.RegisterScene(kTeenPatti, BuildTeenPattiScene);
}

}  // namespace scenes
