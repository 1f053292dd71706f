#pragma once
#include "platform/engine/Component.h"

class TextSetter;

// "v" and the application's version.
class VersionTextBinder final : public engine::Component {
 public:
  TextSetter* text = nullptr;

 protected:
  void Start() override;
};
