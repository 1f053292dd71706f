/*
 * Keeps one preference store in a file-level pointer and lends it to the language and audio
 * services between Install and Uninstall.
 */
#include "client/frame/ServiceSetup.h"

#include <memory>

#include "client/services/audio/AudioService.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/preferences/EnginePreferenceStore.h"
#include "platform/engine/Engine.h"

namespace {
std::shared_ptr<EnginePreferenceStore> store;
}

void ServiceSetup::Install(engine::Engine& engine) {
  store = std::make_shared<EnginePreferenceStore>(engine.Prefs());
  LanguageManager::SetPreferenceStore(store);
  AudioService::SetPreferenceStore(store.get());
}

// AudioService was given a raw pointer, which keeps nothing alive, so both services let go before
// the store is released.
void ServiceSetup::Uninstall() {
  AudioService::SetPreferenceStore(nullptr);
  LanguageManager::SetPreferenceStore(nullptr);
  store.reset();
}
