/*
 * Writes the version once at start; a null text is looked up on the same object first.
 */
#include "client/lobby/VersionTextBinder.h"

#include "client/services/language/TextSetter.h"
#include "platform/engine/AppInfo.h"
#include "platform/engine/Object.h"

void VersionTextBinder::Start() {
  if (text == nullptr) text = GetObject().GetComponent<TextSetter>();
  if (text != nullptr) text->SetText("v" + engine::AppInfo::Version());
}
