#pragma once
#include <functional>
#include <string>

#include "platform/engine/Component.h"

// Now and then invites the player to rate the game in the store, until the player rated or declined.
class RateMyApp final : public engine::Component {
 public:
  static constexpr const char* kPreference = "RateMyApp";

  engine::Object* panel = nullptr;
  std::string storePageTemplate;  // "{0}" stands for the application identifier
  // A uniform number in [0, 1]; the prompt opens when it is at least 0.7. Tests pin it.
  std::function<float()> random;

  void OpenDialog();
  void CloseDialog();
  void RateButtonClick();
  void RemindMeLaterClick();
  void NoClick();
  void Open();
  const std::string& StoreAddress() const { return address_; }

 protected:
  void Start() override;

 private:
  std::string address_;
};
