/*
 * Keeps a switch's state, animation and captions together. SetOn and Toggle both store the new
 * state before raising onValueChanged, so a listener that calls isOn reads the new value.
 */
#include "client/lobby/CustomToggle.h"

#include "client/services/language/LanguageManager.h"
#include "platform/engine/AnimationPlayer.h"
#include "platform/engine/Label.h"

// The hash is worked out on the first call and then shared by all switches.
std::int32_t CustomToggle::OnHash() {
  static const std::int32_t hash = engine::AnimationPlayer::Hash("On");
  return hash;
}

std::int32_t CustomToggle::OffHash() {
  static const std::int32_t hash = engine::AnimationPlayer::Hash("Off");
  return hash;
}

void CustomToggle::Start() {
  Relabel();
  // A switch that was set before it first showed keeps that look: its state is shown at once, not replayed.
  if (animator != nullptr) animator->Play(m_IsOn ? OnHash() : OffHash(), 1);
}

void CustomToggle::Relabel() {
  if (txtOn != nullptr) txtOn->SetText(LanguageManager::GetString("toggle_on", lblOn));
  if (txtOff != nullptr) txtOff->SetText(LanguageManager::GetString("toggle_off", lblOff));
}

// The current state is not compared: SetOn(true, false) on a switch that is already on plays the
// animation and raises the event again.
void CustomToggle::SetOn(bool flag, bool isSilent) {
  if (animator != nullptr) animator->Play(flag ? OnHash() : OffHash());
  m_IsOn = flag;
  if (!isSilent) onValueChanged.Invoke(flag);
}

void CustomToggle::Toggle() {
  const bool was = m_IsOn;
  m_IsOn = !was;
  if (animator != nullptr) animator->Play(was ? OffHash() : OnHash());
  onValueChanged.Invoke(m_IsOn);
}
