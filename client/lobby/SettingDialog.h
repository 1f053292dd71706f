#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "client/ecs/NetworkContext.h"
#include "client/services/language/ILocalisedView.h"
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

namespace engine {
class Image;
class Label;
}  // namespace engine
class CustomToggle;

// The lobby's settings: vibration, sound effects and music, the interface language, the profile, the
// accounts linked to the sign-in (Facebook, phone) and sign-out.
class SettingDialog final : public engine::Component, public IAnyObjectVarListener, public ILocalisedView {
 public:
  static constexpr const char* kVibrate = "pref::is::vibrate::on";
  static constexpr const char* kSoundEffects = "pref::is::sound::effects::on";
  static constexpr const char* kMusic = "pref::is::music::on";
  static bool IsVibrateOn();
  static bool IsSoundEffectOn();
  static bool IsMusicOn();

  engine::Object* panel = nullptr;
  CustomToggle* vibrateToggle = nullptr;
  CustomToggle* soundToggle = nullptr;
  CustomToggle* musicToggle = nullptr;
  engine::Label* facebookText = nullptr;
  engine::Image* facebookImage = nullptr;  // encloses the Facebook status
  engine::Label* phoneText = nullptr;
  engine::Image* phoneImage = nullptr;
  engine::Label* playerName = nullptr;
  engine::Label* profileIdText = nullptr;
  engine::Label* versionText = nullptr;
  engine::Color colorPositive = engine::Color::Rgb(0x1f8a4c);
  engine::Color colorNegative = engine::Color::Rgb(0xa83232);
  // The language list, one entry per language in Language order; the chosen one in `selectedColor`.
  std::array<engine::Image*, 4> languageEntries{};
  engine::Color selectedColor = engine::Color::Rgb(0x1f8a4c);
  engine::Color normalColor = engine::Color::Rgb(0x2d4a3e);

  void ShowSettingDialog();
  void Hide();
  void UpdateUi();
  void OnVibrateToggle();
  void OnSoundToggle();
  void OnMusicToggle();
  void OnLanguageValueChanged(int value);
  void FacebookClick();
  void PhoneClick();
  void OnLogoutClick();

  void OnAnyObjectVar(NetworkEntity* entity, const std::string& key, const ParamObjectPtr& value) override;
  void Relabel() override { UpdateUi(); }

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string displayName_;
  std::int64_t profileId_ = 0;
  int authListener_ = 0;
  bool uiReady_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // dispatched refreshes check it
};
