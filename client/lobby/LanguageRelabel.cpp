/*
 * Rewrites the scene's texts in two passes: fixed texts straight from their key, then the views
 * that compose their own text, such as contest cards.
 */
#include "client/lobby/LanguageRelabel.h"

#include "client/services/language/ILocalisedView.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/language/LanguageText.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Label.h"

void LanguageRelabel::Apply(engine::Engine& engine) {
  for (LanguageText* text : engine.FindAllOfType<LanguageText>()) {
    // Without an assigned label, the one on the text's own object is used.
    engine::Label* label = text->label ? text->label : text->GetObject().GetComponent<engine::Label>();
    if (label != nullptr) label->SetText(LanguageManager::GetString(text->key, text->defaultValue));
  }
  for (ILocalisedView* view : engine.FindAllOfType<ILocalisedView>())
    view->Relabel();
}
