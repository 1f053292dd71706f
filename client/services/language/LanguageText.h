#pragma once
#include <string>

#include "platform/engine/Component.h"

namespace engine {
class Label;
}

// Localises a fixed label once, when it starts: the label shows GetString(key, defaultValue).
class LanguageText final : public engine::Component {
 public:
  std::string key;
  std::string defaultValue;
  engine::Label* label = nullptr;  // the label on this object when not set

 protected:
  void Start() override;
};
