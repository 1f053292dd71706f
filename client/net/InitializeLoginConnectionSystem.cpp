/*
 * Reports the active scene to analytics as soon as the system is constructed, when there is an
 * engine; Initialize adds only a log line and sends nothing.
 */
#include "client/net/InitializeLoginConnectionSystem.h"

#include "client/core/AppEngine.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

InitializeLoginConnectionSystem::InitializeLoginConnectionSystem(Contexts& contexts) : _contexts(contexts) {
  if (engine::Engine* engine = AppEngine::Get()) {
    const std::string& scene = engine->ActiveSceneName();
    analytics::Analytics::SetCurrentScreen(scene, scene);
  }
}

void InitializeLoginConnectionSystem::Initialize() {
  engine::Log::Info("Initialize..");
}
