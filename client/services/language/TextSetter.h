#pragma once
#include <string_view>

#include "platform/engine/Component.h"

namespace engine {
class Label;
}

// The one way code writes a label's text: the label on this object (or the one given).
class TextSetter final : public engine::Component {
 public:
  engine::Label* label = nullptr;

  void SetText(std::string_view newText);
};
