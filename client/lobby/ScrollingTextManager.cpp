/*
 * Scrolls one line of text through a strip and listens on the network context for replacement
 * text. Start subscribes, sets the fallback text and records the resting height; Update then moves
 * the label each frame. Every text change is followed by Measure, because the wrap point depends
 * on the current width.
 */
#include "client/lobby/ScrollingTextManager.h"

#include "client/ecs/Contexts.h"
#include "client/lobby/LobbyAnswer.h"
#include "client/lobby/Preference.h"
#include "client/services/language/LanguageManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"

void ScrollingTextManager::Start() {
  Contexts::sharedInstance().network.CreateEntity()->AddAnyObjectVarListener(this);
  if (text != nullptr && !hasNews_) text->SetText(LanguageManager::GetString(defaultKey, defaultText));
  GetEngine().RebuildLayouts();
  // The height is read after the layout rebuild, and Update writes it back with every horizontal
  // move.
  if (rectTransform != nullptr) startY_ = rectTransform->transform.position.y;
  Measure();
  offset_ = 0;
  started_ = true;
}

// The label is as wide as its text, so the whole line is drawn wherever it stands.
void ScrollingTextManager::Measure() {
  if (text == nullptr) return;
  width_ = text->PreferredSize().x;
  if (rectTransform != nullptr) rectTransform->transform.size.x = width_;
}

void ScrollingTextManager::Update() {
  if (!started_ || rectTransform == nullptr) return;
  rectTransform->transform.position = {-offset_, startY_};
  offset_ += speed * 20 * GetEngine().Time().deltaTime;
  // With a width of 600 and a strip of 800, the offset climbs to 600, then jumps to -800, which
  // puts the label at x = 800.
  if (offset_ >= width_) {
    const float strip = parentRectTransform != nullptr ? parentRectTransform->WorldRect().w : 0;
    offset_ = -strip;
  }
}

void ScrollingTextManager::OnAnyObjectVar(NetworkEntity*, const std::string& key,
                                          const ParamObjectPtr& value) {
  if (key != "fetch_preference") return;
  Preference preference;
  if (!lobbyanswer::Read(key, value, preference)) return;
  if (preference.key != "news" || text == nullptr) return;
  hasNews_ = true;
  text->SetText(preference.value);
  Measure();
}

void ScrollingTextManager::Relabel() {
  if (hasNews_ || text == nullptr) return;
  text->SetText(LanguageManager::GetString(defaultKey, defaultText));
  Measure();
}
