/*
 * Points the language and audio services at one preference store built over the engine's
 * preferences, and detaches both on uninstall.
 */
#include "client/services/ServiceSetup.h"

#include <memory>

#include "client/services/AudioService.h"
#include "client/services/EnginePreferenceStore.h"
#include "client/services/LanguageManager.h"
#include "platform/engine/Engine.h"

namespace {
std::shared_ptr<EnginePreferenceStore> store;
}

void ServiceSetup::Install(engine::Engine& engine) {
  store = std::make_shared<EnginePreferenceStore>(engine.Prefs());
  LanguageManager::SetPreferenceStore(store);
  AudioService::SetPreferenceStore(store.get());
}

void ServiceSetup::Uninstall() {
  // AudioService holds a bare pointer, so it must let go before the store is released.
  AudioService::SetPreferenceStore(nullptr);
  LanguageManager::SetPreferenceStore(nullptr);
  store.reset();
}
