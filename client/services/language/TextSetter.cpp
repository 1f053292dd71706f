/*
 * Writes text to a label, found on this object at first use and then kept; without one the text is
 * dropped.
 */
#include "client/services/language/TextSetter.h"

#include "platform/engine/Label.h"
#include "platform/engine/Object.h"

void TextSetter::SetText(std::string_view newText) {
  if (label == nullptr) label = GetObject().GetComponent<engine::Label>();
  if (label != nullptr) label->SetText(newText);
}
