#pragma once
#include "platform/engine/Component.h"

namespace engine {
class Object;
}

// Asks whether to merge when a link fails because the credential belongs to another account. It stays
// on an active object so that it hears the link failure while `panel` is hidden.
class MergeAccountDialog final : public engine::Component {
 public:
  static MergeAccountDialog* Instance;

  engine::Object* panel = nullptr;

  void Show();
  void Hide();
  void OnConfirm();
  void OnCancel();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  int listener_ = 0;
};
