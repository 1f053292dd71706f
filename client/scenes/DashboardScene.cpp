// The "Dashboard" scene: the lobby.
#include "client/auth/AuthScreens.h"
#include "client/frame/DashboardController.h"
#include "client/history/HandHistoryPanel.h"
#include "client/history/HandHistoryScreens.h"
#include "client/lobby/LobbyScreens.h"
#include "client/lobby/LobbySettings.h"
#include "client/lobby/LobbyWidgets.h"
#include "client/scenes/SceneKit.h"
#include "client/scenes/Scenes.h"
#include "client/services/audio/AudioService.h"
#include "client/services/screens/BackKeyRouter.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Preferences.h"

namespace scenes {

// Builds the lobby under one canvas and connects its parts by pointers and callbacks. The order at
// the end matters: the reconnect card comes after the lobby and its dialogs so that it covers
// them, and the toast and loading overlay come last to lie above the card.
void BuildDashboardScene(engine::Engine& engine) {
  engine::Object& canvas = scenekit::Canvas(engine);
  scenekit::ScenePlayers players = scenekit::AudioPlayers(engine, canvas, SoundType::BackgroundMusic);
  auto& controller = engine.CreateObject("DashboardController", &canvas).AddComponent<DashboardController>();
  controller.musicAudioSource = players.music;
  controller.soundEffectAudioSource = players.effects;
  // The sound list is a static shared by the scenes, so the pointer outlives this one.
  controller.sounds = &scenekit::GameSounds();
  LobbySettings settings;
  // Both addresses can be overridden in the preferences; the built-in defaults apply when the key
  // is absent.
  settings.shareHost = engine.Prefs().GetString("lobby::share_host", LobbySettings::kDefaultShareHost);
  settings.storePageTemplate =
      engine.Prefs().GetString("lobby::store_page", LobbySettings::kDefaultStorePage);
  lobbyui::BuildLobby(engine, canvas, settings);
  // The player's own hands, from the top bar beside the private table.
  HandHistoryPanel& history = historyui::BuildHandHistory(engine, canvas, false);
  // The button is a child of the lobby's top bar, so BuildLobby must have run; without a bar the
  // lobby simply has no history button.
  if (engine::Object* bar = canvas.Find("TopBar")) {
    scenekit::LocalButton(engine, *bar, "btnHandHistory", 590, 20, 130, 50, "btn_hand_history", "History",
                          lobbyui::kSecondary)
        .onClick.AddListener([&history] {
          AudioService::Singleton().Play(SoundType::ButtonClick);
          history.Open("player");
        });
  }
  // The lag indicator reads its threshold from the preferences when it starts, so nothing needs to
  // be passed here.
  scenekit::NetworkStatus(engine, canvas);
  // With no dialog open, the lobby's back key quits.
  scenekit::BackKey(engine, canvas).sceneBack = [&engine] {
    AudioService::Singleton().Play(SoundType::ButtonClick);
    engine.Quit(0);
  };
  authui::BuildLobbyAuthDialogs(engine, canvas);
  scenekit::ReconnectingBanner(engine, canvas);
  scenekit::ToastAndLoading(engine, canvas);
}

}  // namespace scenes
