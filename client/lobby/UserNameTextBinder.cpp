/*
 * Shows the display name from each fetch_profile answer in a text component, then marks the
 * answer's entity for destruction.
 */
#include "client/lobby/UserNameTextBinder.h"

#include "client/ecs/Contexts.h"
#include "client/services/language/TextSetter.h"
#include "platform/engine/Object.h"
#include "protocol/ParamObject.h"

void UserNameTextBinder::Start() {
  // A text assigned beforehand wins; otherwise the component on the same object is used.
  if (text == nullptr) text = GetObject().GetComponent<TextSetter>();
  Contexts::sharedInstance().network.CreateEntity()->AddAnyObjectVarListener(this);
}

void UserNameTextBinder::OnAnyObjectVar(NetworkEntity* entity, const std::string& key,
                                        const ParamObjectPtr& value) {
  if (key != "fetch_profile") return;
  const std::string* name = value ? value->FindUtfString("displayName") : nullptr;
  // A missing name clears the text.
  if (text != nullptr) text->SetText(name ? *name : std::string());
  entity->isDestroy(true);
}
