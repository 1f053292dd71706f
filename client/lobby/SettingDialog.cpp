/*
 * Keeps the settings panel in step with stored preferences, the signed-in account and the last
 * profile answer. Changes flow outwards through the toggle, language and account handlers, and
 * come back through UpdateUi, which redraws everything from the current state. UpdateUi does
 * nothing until Start has attached the toggle listeners. Profile fields are cached from network
 * answers, while linked accounts are read afresh on each redraw or click.
 */
#include "client/lobby/SettingDialog.h"

#include <memory>
#include <string>

#include "client/auth/AuthManager.h"
#include "client/auth/PhoneAuthDialog.h"
#include "client/core/AppEngine.h"
#include "client/core/MainThreadDispatcher.h"
#include "client/ecs/Contexts.h"
#include "client/lobby/CustomToggle.h"
#include "client/lobby/LanguageRelabel.h"
#include "client/lobby/LobbyFormat.h"
#include "client/services/language/LanguageManager.h"
#include "platform/engine/AppInfo.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Preferences.h"
#include "platform/identity/Auth.h"
#include "platform/identity/FacebookAuthProvider.h"
#include "platform/identity/User.h"
#include "platform/identity/UserInfo.h"
#include "platform/netlib/ServerClient.h"
#include "protocol/ParamObject.h"

namespace {

namespace id = platform::identity;

// A preference that was never stored reads as 1, so each setting is on by default. Without an
// engine the answer is false.
bool PreferenceOn(const char* key) {
  engine::Engine* engine = AppEngine::Get();
  return engine != nullptr && engine->Prefs().GetInt(key, 1) == 1;
}

void Store(const char* key, bool on) {
  if (engine::Engine* engine = AppEngine::Get()) engine->Prefs().SetInt(key, on ? 1 : 0);
}

// Null when there is no manager, no auth object or no signed-in user; callers treat all three as
// having no linked accounts.
std::shared_ptr<id::User> CurrentUser() {
  AuthManager* auth = AuthManager::Instance();
  return auth != nullptr && auth->auth() != nullptr ? auth->auth()->CurrentUser() : nullptr;
}

// The linked account of `provider`, if the signed-in user has one.
const id::UserInfo* Linked(const std::vector<id::UserInfo>& accounts, std::string_view provider) {
  // The result points into the caller's vector, so that vector must outlive it. Callers keep the
  // list in a local variable for this reason.
  for (const id::UserInfo& info : accounts)
    if (info.providerId == provider) return &info;
  return nullptr;
}

}  // namespace

bool SettingDialog::IsVibrateOn() {
  return PreferenceOn(kVibrate);
}
bool SettingDialog::IsSoundEffectOn() {
  return PreferenceOn(kSoundEffects);
}
bool SettingDialog::IsMusicOn() {
  return PreferenceOn(kMusic);
}

void SettingDialog::Start() {
  Contexts::sharedInstance().network.CreateEntity()->AddAnyObjectVarListener(this);
  if (vibrateToggle) vibrateToggle->onValueChanged.AddListener([this](bool) { OnVibrateToggle(); });
  if (soundToggle) soundToggle->onValueChanged.AddListener([this](bool) { OnSoundToggle(); });
  if (musicToggle) musicToggle->onValueChanged.AddListener([this](bool) { OnMusicToggle(); });
  // Set before the call below, since UpdateUi returns at once while it is false. Earlier calls
  // from ShowSettingDialog or an auth event are dropped, and this first refresh makes up for them.
  uiReady_ = true;
  UpdateUi();
}

void SettingDialog::OnEnable() {
  // The refresh runs in a later frame: the event may come from an identity operation's continuation.
  authListener_ = AuthManager::OnAuthStateChangedEvent.AddListener([this] {
    // The queued call may run after the dialog is gone. The weak pointer expires when alive_ is
    // destroyed with the dialog, so the raw this is used only while it is valid.
    MainThreadDispatcher::executeInUpdate([this, alive = std::weak_ptr<int>(alive_)] {
      if (!alive.expired()) UpdateUi();
    });
  });
}

void SettingDialog::OnDisable() {
  // Pairs with OnEnable, which stores a new listener id each time; without the removal, repeated
  // enabling would pile up refreshes.
  AuthManager::OnAuthStateChangedEvent.RemoveListener(authListener_);
  authListener_ = 0;
}

void SettingDialog::ShowSettingDialog() {
  if (panel != nullptr) panel->SetActive(true);
  UpdateUi();
}

void SettingDialog::Hide() {
  if (panel != nullptr) panel->SetActive(false);
}

void SettingDialog::UpdateUi() {
  if (!uiReady_) return;
  if (vibrateToggle) vibrateToggle->SetOn(IsVibrateOn(), true);
  if (soundToggle) soundToggle->SetOn(IsSoundEffectOn(), true);
  if (musicToggle) musicToggle->SetOn(IsMusicOn(), true);
  // The language's numeric value is the index of its entry, so the order of languageEntries must
  // follow the enum.
  const int language = static_cast<int>(LanguageManager::GetLanguage());
  for (std::size_t i = 0; i < languageEntries.size(); ++i)
    if (languageEntries[i] != nullptr)
      languageEntries[i]->color = static_cast<int>(i) == language ? selectedColor : normalColor;

  // With no user the list stays empty, and both accounts are shown as disconnected.
  std::vector<id::UserInfo> accounts;
  if (auto user = CurrentUser()) accounts = user->ProviderData();
  engine::Log::Info("Providers...");
  for (const id::UserInfo& info : accounts)
    engine::Log::Info("Provider: {}", info.providerId);
  const std::string disconnected = LanguageManager::GetString("label_disconnected", "Disconnected");
  const bool facebook = Linked(accounts, id::FacebookAuthProvider::kProviderId) != nullptr;
  if (facebookText)
    facebookText->SetText(facebook ? LanguageManager::GetString("label_connected", "Connected")
                                   : disconnected);
  if (facebookImage) facebookImage->color = facebook ? colorPositive : colorNegative;
  const bool phone = Linked(accounts, "phone") != nullptr;
  std::string number;
  // The number comes from the user object, not the linked account entry; the entry only decides
  // whether there is a number to show.
  if (phone)
    if (auto user = CurrentUser()) number = user->PhoneNumber();
  if (phoneText) phoneText->SetText(phone ? number : disconnected);
  if (phoneImage) phoneImage->color = phone ? colorPositive : colorNegative;

  if (playerName) playerName->SetText(displayName_);
  if (profileIdText)
    profileIdText->SetText(lobbyformat::Fill(
        LanguageManager::GetString("label_profile_id", "Profile Id: {0}"), {std::to_string(profileId_)}));
  if (versionText)
    versionText->SetText(LanguageManager::GetString("settings_version", "Version: v") +
                         engine::AppInfo::Version());
}

void SettingDialog::OnVibrateToggle() {
  Store(kVibrate, vibrateToggle && vibrateToggle->isOn());
}
void SettingDialog::OnSoundToggle() {
  Store(kSoundEffects, soundToggle && soundToggle->isOn());
}
void SettingDialog::OnMusicToggle() {
  Store(kMusic, musicToggle && musicToggle->isOn());
}

void SettingDialog::OnLanguageValueChanged(int value) {
  // The four accepted values, 0 to 3, match the four slots of languageEntries. Anything else is
  // ignored before the cast to the enum.
  if (value < 0 || value > 3) return;
  // The language changes first, so views that look up their strings while relabelling get the new
  // ones. This dialog's own Relabel redraws through UpdateUi.
  LanguageManager::SetLanguage(static_cast<common::language::Language>(value));
  LanguageRelabel::Apply(GetEngine());
}

// One button does both jobs: it unlinks the account if the user has a Facebook entry, otherwise it
// starts linking. The accounts are read at the click, not taken from the last redraw.
void SettingDialog::FacebookClick() {
  AuthManager* auth = AuthManager::Instance();
  if (auth == nullptr) return;
  std::vector<id::UserInfo> accounts;
  if (auto user = CurrentUser()) accounts = user->ProviderData();
  if (const id::UserInfo* linked = Linked(accounts, id::FacebookAuthProvider::kProviderId))
    auth->UnlinkAccount(linked->providerId);
  else
    auth->LinkFacebook();
}

// Works like FacebookClick, but linking goes through the phone dialog, which collects what is
// needed, so no AuthManager is required on that path.
void SettingDialog::PhoneClick() {
  std::vector<id::UserInfo> accounts;
  if (auto user = CurrentUser()) accounts = user->ProviderData();
  if (const id::UserInfo* linked = Linked(accounts, "phone")) {
    if (AuthManager* auth = AuthManager::Instance()) auth->UnlinkAccount(linked->providerId);
  } else if (PhoneAuthDialog::Instance) {
    PhoneAuthDialog::Instance->Show();
  }
}

void SettingDialog::OnLogoutClick() {
  if (AuthManager* auth = AuthManager::Instance()) auth->SignOut();
  NetworkContext& network = Contexts::sharedInstance().network;
  // The connection component can be present while its pointer is null, so both are checked before
  // disconnecting.
  if (network.hasConnection() && network.connection().value) network.connection().value->Disconnect();
}

void SettingDialog::OnAnyObjectVar(NetworkEntity* entity, const std::string& key,
                                   const ParamObjectPtr& value) {
  if (key != "fetch_profile") return;
  // Reached only for fetch_profile, so entities carrying other answers are left to their own
  // handlers.
  entity->isDestroy(true);
  const std::string* name = value ? value->FindUtfString("displayName") : nullptr;
  // A missing name or id resets the cached value to empty or 0 instead of keeping the previous
  // profile's data.
  displayName_ = name ? *name : std::string();
  profileId_ = value ? value->FindLong("profileId").value_or(0) : 0;
  UpdateUi();
}
