/*
 * Drives the reconnect card through one static pointer, set in Awake and cleared in OnDestroy, so
 * callers must check it for null. Show fills in the texts before it reveals the panel, and may be
 * called again for each new countdown value.
 */
#include "client/net/ReconnectBanner.h"

#include <string>

#include "client/services/language/LanguageManager.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"

ReconnectBanner* ReconnectBanner::Instance = nullptr;

void ReconnectBanner::Awake() {
  Instance = this;
  Hide();
}

void ReconnectBanner::OnDestroy() {
  // A newer banner may already have taken the pointer; an older one must not clear it then.
  if (Instance == this) Instance = nullptr;
}

void ReconnectBanner::Show(int seconds, bool atTable) {
  if (title != nullptr) title->SetText(LanguageManager::GetString("msg_reconnecting", "Reconnecting…"));
  if (secondsLeft != nullptr) {
    const std::string count = std::to_string(seconds < 0 ? 0 : seconds);
    secondsLeft->SetText(
        atTable ? LanguageManager::Format("msg_reconnect_seconds_left", "Your seat is kept for {0} s more.",
                                          {count})
                : LanguageManager::Format("msg_reconnect_trying_left", "Trying for {0} s more.", {count}));
  }
  if (panel != nullptr) panel->SetActive(true);
}

void ReconnectBanner::Hide() {
  if (panel != nullptr) panel->SetActive(false);
}

bool ReconnectBanner::Shown() const {
  // This is false as well when the panel itself is active but an object above it is not.
  return panel != nullptr && panel->ActiveInHierarchy();
}
