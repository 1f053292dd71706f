// The "Dashboard" scene: the lobby.
#include "client/auth/AuthScreens.h"
#include "client/frame/DashboardController.h"
#include "client/scenes/SceneKit.h"
#include "client/scenes/Scenes.h"
#include "client/services/audio/AudioService.h"
#include "client/services/screens/BackKeyRouter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"

namespace scenes {

void BuildDashboardScene(engine::Engine& engine) {
  engine::Object& canvas = scenekit::Canvas(engine);
  scenekit::Stretched(engine, canvas, "Background").AddComponent<engine::Image>().color = scenekit::kFelt;
  scenekit::LocalText(engine, canvas, "Title", 40, 20, 400, 60, "title_lobby", "Lobby", 40, scenekit::kGold,
                      engine::HAlign::Left);
  scenekit::ScenePlayers players = scenekit::AudioPlayers(engine, canvas, SoundType::BackgroundMusic);
  auto& controller = engine.CreateObject("DashboardController", &canvas).AddComponent<DashboardController>();
  controller.musicAudioSource = players.music;
  controller.soundEffectAudioSource = players.effects;
  controller.sounds = &scenekit::GameSounds();
  scenekit::NetworkStatus(engine, canvas);
  // With no dialog open, the lobby's back key quits.
  scenekit::BackKey(engine, canvas).sceneBack = [&engine] {
    AudioService::Singleton().Play(SoundType::ButtonClick);
    engine.Quit(0);
  };
  authui::BuildLobbyAuthDialogs(engine, canvas);
  scenekit::ToastAndLoading(engine, canvas);
}

}  // namespace scenes
