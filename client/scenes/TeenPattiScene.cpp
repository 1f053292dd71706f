// The "TeenPatti" scene: one table.
#include "client/frame/GameController.h"
#include "client/scenes/SceneKit.h"
#include "client/scenes/Scenes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"

namespace scenes {
namespace {

void Table(engine::Engine& engine, engine::Object& canvas, GameController& controller) {
  scenekit::Stretched(engine, canvas, "Background").AddComponent<engine::Image>().color = scenekit::kFeltDark;
  scenekit::Box(engine, canvas, "Felt", 140, 110, 1000, 480, scenekit::kFelt, 240);
  engine::Object& spawn = scenekit::Placed(engine, canvas, "CardSpawn", 630, 250, 20, 28);
  controller.cardSpawnPosition = &spawn;
  controller.refs.dealerView = &scenekit::Placed(engine, canvas, "Dealer", 600, 120, 80, 80);
  controller.potAmount =
      &scenekit::Text(engine, canvas, "PotAmount", 540, 300, 200, 44, "", 30, scenekit::kGold);
}

}  // namespace

void BuildTeenPattiScene(engine::Engine& engine) {
  engine::Object& canvas = scenekit::Canvas(engine);
  engine::Object& controllerObject = engine.CreateObject("GameController", &canvas);
  auto& controller = controllerObject.AddComponent<GameController>();
  Table(engine, canvas, controller);
  scenekit::ScenePlayers players = scenekit::AudioPlayers(engine, canvas, SoundType::TeenPattiBg);
  controller.refs.musicAudioSource = players.music;
  controller.refs.soundEffectAudioSource = players.effects;
  controller.refs.sounds = &scenekit::GameSounds();
  scenekit::NetworkStatus(engine, canvas);
  // The back key closes the table's open dialog; its own action is the table's to set.
  scenekit::BackKey(engine, canvas);
  scenekit::ToastAndLoading(engine, canvas);
}

}  // namespace scenes
