// The "Login" scene: the sign-in screen and the start of the connection.
#include "client/ads/ScriptableAdsConfig.h"
#include "client/auth/AuthScreens.h"
#include "client/auth/LoginInputController.h"
#include "client/frame/LoginController.h"
#include "client/net/ConnectionSettings.h"
#include "client/net/InternetConnectivityChecker.h"
#include "client/net/ServerErrorCode.h"
#include "client/scenes/SceneKit.h"
#include "client/scenes/Scenes.h"
#include "client/services/screens/BackKeyRouter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"

namespace scenes {
namespace {

// Draws the backdrop from back to front: the full-screen felt, the darker table shape on it, then
// the two texts. It must run before the form is built, or it would cover the form.
void Background(engine::Engine& engine, engine::Object& canvas) {
  scenekit::Stretched(engine, canvas, "Background").AddComponent<engine::Image>().color = scenekit::kFelt;
  scenekit::Box(engine, canvas, "Table", 190, 150, 900, 420, scenekit::kFeltDark, 210);
  scenekit::LocalText(engine, canvas, "Title", 340, 230, 600, 110, "title_app", "Teen Patti", 84,
                      scenekit::kGold);
  scenekit::LocalText(engine, canvas, "Subtitle", 340, 340, 600, 50, "msg_login_subtitle",
                      "Three cards. One winner.", 28);
}

}  // namespace

// Builds the sign-in scene. The controller gets its settings, players and sounds here, before the
// engine goes on to run it. Unlike the lobby, this scene has no lag indicator and no reconnect
// card: it is where a reconnect that gave up ends.
void BuildLoginScene(engine::Engine& engine) {
  engine::Object& canvas = scenekit::Canvas(engine);
  Background(engine, canvas);
  scenekit::ScenePlayers players = scenekit::AudioPlayers(engine, canvas, SoundType::BackgroundMusic);
  auto& controller = engine.CreateObject("LoginController", &canvas).AddComponent<LoginController>();
  controller.configs = ConnectionSettings::Current();
  controller.adsConfigs = ScriptableAdsConfig::Current();
  controller.musicAudioSource = players.music;
  controller.soundEffectAudioSource = players.effects;
  controller.sounds = &scenekit::GameSounds();
  // The component installs the error texts in its Start, so adding it is all the scene has to do.
  engine.CreateObject("ServerErrorCode", &canvas).AddComponent<ServerErrorCode>();
  engine.CreateObject("InternetConnectivityChecker", &canvas).AddComponent<InternetConnectivityChecker>();
  // The router is made before the form, but its fallback action can only be set afterwards,
  // because the callback refers to the form.
  BackKeyRouter& back = scenekit::BackKey(engine, canvas);
  LoginInputController& form = authui::BuildLoginScreen(engine, canvas);
  // With no dialog open, the back key quits.
  back.sceneBack = [&form] { form.ExitGame(); };
  // Made last, so that messages and the loading shade also cover the form.
  scenekit::ToastAndLoading(engine, canvas);
}

}  // namespace scenes
