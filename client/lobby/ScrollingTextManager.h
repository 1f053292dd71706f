#pragma once
#include <string>

#include "client/ecs/NetworkContext.h"
#include "client/services/language/ILocalisedView.h"
#include "platform/engine/Component.h"

namespace engine {
class Label;
}

// The news ticker: the label runs right to left through its strip and re-enters from the strip's right
// edge; a "news" preference from the server replaces the text without restarting the run.
class ScrollingTextManager final : public engine::Component,
                                   public IAnyObjectVarListener,
                                   public ILocalisedView {
 public:
  // Runs until the server's news arrives.
  std::string defaultKey = "lobby_news_default";
  std::string defaultText = "Welcome to Teen Patti! Pick a running contest, climb the ranking and win chips.";
  engine::Label* text = nullptr;
  float speed = 4;
  engine::Object* rectTransform = nullptr;        // the label's object
  engine::Object* parentRectTransform = nullptr;  // the visible strip

  void OnAnyObjectVar(NetworkEntity* entity, const std::string& key, const ParamObjectPtr& value) override;
  float Offset() const { return offset_; }
  float TextWidth() const { return width_; }
  void Relabel() override;

 protected:
  void Start() override;
  void Update() override;

 private:
  void Measure();
  float width_ = 0;
  float offset_ = 0;
  float startY_ = 0;
  bool started_ = false;
  bool hasNews_ = false;
};
