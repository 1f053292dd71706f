#pragma once
// Building blocks for the scene builders: every scene has a full-screen canvas, a controller object,
// a music and an effect player, a toast and a loading overlay; its screens are made with the screen
// vocabulary of client/services/screens/ScreenKit.h. Every object gets a stable name, so that automation
// scripts address it by path ("Canvas/Toast/Message").
#include "client/services/audio/SoundType.h"
#include "client/services/screens/ScreenKit.h"
#include "platform/engine/fwd.h"

class BackKeyRouter;
struct Sounds;

namespace scenekit {

// The screen vocabulary, under the scene builders' names.
using screenkit::Box;
using screenkit::Canvas;
using screenkit::kCream;
using screenkit::kFelt;
using screenkit::kFeltDark;
using screenkit::kGold;
using screenkit::kShade;
using screenkit::LocalButton;
using screenkit::LocalText;
using screenkit::Placed;
using screenkit::Stretched;
using screenkit::Text;
using screenkit::TextButton;

struct ScenePlayers {
  engine::AudioSource* music = nullptr;
  engine::AudioSource* effects = nullptr;
};
// "MusicPlayer" (looping, with the scene's tune) and "EffectPlayer" under the canvas.
ScenePlayers AudioPlayers(engine::Engine& engine, engine::Object& canvas, SoundType music);
// The sound list every scene plays from.
Sounds& GameSounds();
// The lag indicator ("Canvas/Lag") and the low-network dialog ("Canvas/LowNetwork", hidden until the
// network has been slow for a while) of the scenes that play online.
void NetworkStatus(engine::Engine& engine, engine::Object& canvas);
// The scene's back-key receiver ("Canvas/BackKey"): closes the open dialog first, else runs the
// `sceneBack` the scene builder sets.
BackKeyRouter& BackKey(engine::Engine& engine, engine::Object& canvas);
// The banner at the top ("Canvas/Toast") and the blocking overlay ("Canvas/Loading"), drawn above all else:
// make them last.
void ToastAndLoading(engine::Engine& engine, engine::Object& canvas);
// The "Reconnecting…" card ("Canvas/Reconnecting"), hidden until a dropped connection is being made
// again; over everything but the toast. The back key under it quits.
void ReconnectingBanner(engine::Engine& engine, engine::Object& canvas);

}  // namespace scenekit
