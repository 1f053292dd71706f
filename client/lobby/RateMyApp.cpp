/*
 * Asks the player now and then to rate the application and opens the store page on request. Start
 * prepares the address and may show the dialog; the preference kPreference records that the player
 * chose to rate or refused, after which Start no longer opens the prompt.
 */
#include "client/lobby/RateMyApp.h"

#include <random>

#include "client/lobby/LobbyFormat.h"
#include "platform/engine/AppInfo.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/UrlOpener.h"

void RateMyApp::Start() {
  if (panel != nullptr) panel->SetActive(false);
  // Worked out before the early return below, so that Open has it in scripted runs too.
  address_ =
      storePageTemplate.empty()
          ? std::string()
          : lobbyformat::Fill(storePageTemplate, {lobbyformat::QueryValue(engine::AppInfo::Identifier())});
  // A scripted run never gets the prompt by chance: its script could not know whether to close it.
  if (!random && GetEngine().GetAutomation() != nullptr) return;
  float draw = 0;
  if (random) {
    draw = random();
  } else {
    std::random_device device;
    draw = std::uniform_real_distribution<float>(0, 1)(device);
  }
  // The built-in draw is uniform from 0 to 1, so about three starts in ten pass 0.7.
  if (draw >= 0.7f && GetEngine().Prefs().GetInt(kPreference, 0) == 0) OpenDialog();
}

void RateMyApp::OpenDialog() {
  if (panel != nullptr) panel->SetActive(true);
}

void RateMyApp::CloseDialog() {
  if (panel != nullptr) panel->SetActive(false);
}

void RateMyApp::RateButtonClick() {
  CloseDialog();
  Open();
  GetEngine().Prefs().SetInt(kPreference, 1);
}

void RateMyApp::RemindMeLaterClick() {
  // Leaves the preference unset, so a later start may ask again.
  CloseDialog();
}

void RateMyApp::NoClick() {
  GetEngine().Prefs().SetInt(kPreference, 1);
  CloseDialog();
}

void RateMyApp::Open() {
  if (address_.empty()) {
    engine::Log::Warning("Unable to open URL, invalid OS");
    return;
  }
  engine::UrlOpener::Open(address_);
}
