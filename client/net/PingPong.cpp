/*
 * Reacts to lag values that arrive as network entities: each report redraws the indicator and
 * extends or resets a run of slow reports, and a long enough run opens the alert dialog.
 */
#include "client/net/PingPong.h"

#include <string>

#include "client/ecs/Contexts.h"
#include "platform/engine/Color.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"
#include "platform/engine/Preferences.h"

void PingPong::Start() {
  lagThresholdMs = GetEngine().Prefs().GetInt("network::lag_threshold_ms", lagThresholdMs);
  Contexts::sharedInstance().network.CreateEntity()->AddAnyPingPongCommandListener(this);
}

void PingPong::OnAnyPingPongCommand(NetworkEntity* entity, int Value) {
  lastPingPoint = 0;
  entity->isDestroy(true);
  const bool slow = Value > lagThresholdMs;
  // One report at or below the threshold ends the run: with the default 1500, the values 1600,
  // 1700, 900, 1800 leave the count at 1.
  slowInARow_ = slow ? slowInARow_ + 1 : 0;
  if (indicator != nullptr) {
    indicator->SetText(std::to_string(Value) + " ms");
    // With the default threshold, 1501 and up is red, 751 to 1500 amber, and 750 or less green.
    indicator->Block().SetColor(
        slow ? engine::Color::Rgb(0xff5a4e)
             : (Value > lagThresholdMs / 2 ? engine::Color::Rgb(0xf0b000) : engine::Color::Rgb(0x6fdc8c)));
  }
  if (slowInARow_ >= slowReportsBeforeAlert && !alerted_ && alertDialog != nullptr) {
    alerted_ = true;
    alertDialog->SetActive(true);
  }
}
