/*
 * Gives a label its localised text once, at start; an assigned label wins over the one on this
 * object, and with neither nothing happens.
 */
#include "client/services/language/LanguageText.h"

#include "client/services/language/LanguageManager.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"

void LanguageText::Start() {
  if (label == nullptr) label = GetObject().GetComponent<engine::Label>();
  if (label == nullptr) return;
  label->SetText(LanguageManager::GetString(key, defaultValue));
}
