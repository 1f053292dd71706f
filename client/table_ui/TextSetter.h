#pragma once
#include <string_view>

#include "platform/engine/Component.h"

namespace engine {
class Label;
}

// A label whose text is replaced from code (a seat's name, a count, a formatted amount).
class TextSetter final : public engine::Component {
 public:
  engine::Label* label = nullptr;  // the label on this object when not set

  void SetText(std::string_view newText);
};
