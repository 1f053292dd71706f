/*
 * Assembles the parts that the scene builders share: audio players, the lag display with its
 * dialog, the back-key receiver, the toast and loading overlays, and the reconnect card. The
 * functions create named objects under the given canvas, add the components and store pointers to
 * the child widgets in them. Overlays that must stop input pair a full-screen shade with a canvas
 * group that blocks it. Later objects are drawn over earlier ones, so the order of calls in a
 * scene builder decides what covers what.
 */
#include "client/scenes/SceneKit.h"

#include <string>

#include "client/net/LowNetwork.h"
#include "client/net/PingPong.h"
#include "client/net/ReconnectBanner.h"
#include "client/net/ReconnectService.h"
#include "client/services/audio/SoundBank.h"
#include "client/services/audio/Sounds.h"
#include "client/services/screens/BackKeyDialog.h"
#include "client/services/screens/BackKeyRouter.h"
#include "client/services/screens/Loading.h"
#include "client/services/screens/Toast.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"

namespace scenekit {

Sounds& GameSounds() {
  // Made on the first call and kept for the whole run, so scenes may hold pointers to it.
  static Sounds sounds = Sounds::Default();
  return sounds;
}

ScenePlayers AudioPlayers(engine::Engine& engine, engine::Object& canvas, SoundType music) {
  ScenePlayers players;
  players.music = &engine.CreateObject("MusicPlayer", &canvas).AddComponent<engine::AudioSource>();
  players.music->loop = true;
  // Only the clip is set here; nothing in this function starts the music. The effect player gets
  // no clip, as its sounds vary.
  players.music->clip = SoundBank::Clip(music);
  players.effects = &engine.CreateObject("EffectPlayer", &canvas).AddComponent<engine::AudioSource>();
  return players;
}

void NetworkStatus(engine::Engine& engine, engine::Object& canvas) {
  auto& ping = Placed(engine, canvas, "Lag", 1150, 8, 120, 28).AddComponent<PingPong>();
  ping.indicator =
      &Text(engine, ping.GetObject(), "Text", 0, 0, 120, 28, "", 18, kCream, engine::HAlign::Right);

  // The dialog is a full-screen object, so its shade covers the scene and input cannot reach what
  // lies beneath while it is open.
  engine::Object& dialog = Stretched(engine, canvas, "LowNetwork");
  dialog.AddComponent<engine::CanvasGroup>().blocksInput = true;
  dialog.AddComponent<engine::Image>().color = kShade;
  auto& lowNetwork = dialog.AddComponent<LowNetwork>();
  Box(engine, dialog, "Panel", 390, 220, 500, 280, kFeltDark, 24);
  LocalText(engine, dialog, "Title", 390, 250, 500, 50, "title_slow_connection", "Slow connection", 34,
            kGold);
  LocalText(engine, dialog, "Message", 420, 310, 440, 80, "msg_slow_connection",
            "Your network is too slow to play right now. Sign in again when it is better.", 22)
      .Block()
      .SetWrap(true);
  // The button is centred on the panel: 540 + 100 and 390 + 250 both give 640.
  engine::Button& ok = LocalButton(engine, dialog, "btnOk", 540, 410, 200, 60, "btn_ok", "OK");
  ok.onClick.AddListener([&lowNetwork] { lowNetwork.OkButton(); });
  // The back key does the same as the OK button, so both ways out of the dialog run the same code.
  dialog.AddComponent<BackKeyDialog>().close = [&lowNetwork] { lowNetwork.OkButton(); };
  // Hidden until PingPong activates it through the pointer set below; without that pointer the
  // alert would never open.
  dialog.SetActive(false);
  ping.alertDialog = &dialog;
}

BackKeyRouter& BackKey(engine::Engine& engine, engine::Object& canvas) {
  return engine.CreateObject("BackKey", &canvas).AddComponent<BackKeyRouter>();
}

void ToastAndLoading(engine::Engine& engine, engine::Object& canvas) {
  engine::Object& toastRoot = Placed(engine, canvas, "Toast", 290, 24, 700, 64);
  auto& toast = toastRoot.AddComponent<Toast>();
  engine::Image& banner =
      Box(engine, toastRoot, "Banner", 0, 0, 700, 64, engine::Color::Rgb(0x101010, 225), 32);
  // The component sits on the root while the banner below it is the panel, so the panel can be
  // hidden without switching off the component.
  toast.panel = &banner.GetObject();
  toast.message = &Text(engine, banner.GetObject(), "Message", 24, 0, 652, 64, "", 24);

  engine::Object& loadingRoot = Stretched(engine, canvas, "Loading");
  auto& loading = loadingRoot.AddComponent<Loading>();
  // As with the toast, the overlay is a separate child, so hiding it leaves the Loading
  // component's own object active.
  engine::Object& overlay = Stretched(engine, loadingRoot, "Overlay");
  overlay.AddComponent<engine::CanvasGroup>().blocksInput = true;
  auto& shade = overlay.AddComponent<engine::Image>();
  shade.color = kShade;
  // Spinner and message share one centre line: 610 + 30 and 240 + 400 both give 640.
  Box(engine, overlay, "Spinner", 610, 290, 60, 60, kGold, 30);
  loading.panel = &overlay;
  loading.message = &Text(engine, overlay, "Message", 240, 370, 800, 60, "", 28);
}

// The banner component sits on the root, which stays active, and shows or hides only the shade
// below it. Everything visible, the input block and the back-key handler hang on that shade, so
// they come and go together.
void ReconnectingBanner(engine::Engine& engine, engine::Object& canvas) {
  engine::Object& root = Stretched(engine, canvas, "Reconnecting");
  auto& banner = root.AddComponent<ReconnectBanner>();
  engine::Object& shade = Stretched(engine, root, "Shade");
  shade.AddComponent<engine::CanvasGroup>().blocksInput = true;
  shade.AddComponent<engine::Image>().color = kShade;
  Box(engine, shade, "Panel", 400, 250, 480, 200, kFeltDark, 24);
  Box(engine, shade, "Rule", 480, 328, 320, 3, kGold);
  banner.title =
      &LocalText(engine, shade, "Title", 400, 270, 480, 54, "msg_reconnecting", "Reconnecting…", 36, kGold);
  // Left empty here; ReconnectBanner::Show writes the countdown, whose sentence may need the
  // wrapping set below.
  banner.secondsLeft = &Text(engine, shade, "Seconds", 420, 346, 440, 80, "", 24);
  banner.secondsLeft->Block().SetWrap(true);
  // Escape while reconnecting ends the game: there is nothing under the card to go back to.
  shade.AddComponent<BackKeyDialog>().close = [] { ReconnectService::singleton().Quit(); };
  banner.panel = &shade;
  shade.SetActive(false);
}

}  // namespace scenekit
