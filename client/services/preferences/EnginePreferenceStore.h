#pragma once
#include "client/services/preferences/PreferenceStore.h"

namespace engine {
class Preferences;
}

// The services' whole-number preferences kept in the engine's preference file, which survives restarts.
class EnginePreferenceStore final : public PreferenceStore {
 public:
  explicit EnginePreferenceStore(engine::Preferences& prefs) : prefs_(prefs) {}
  int GetInt(std::string_view key, int defaultValue) const override;
  void SetInt(std::string_view key, int value) override;

 private:
  engine::Preferences& prefs_;
};
