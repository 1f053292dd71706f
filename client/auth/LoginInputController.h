#pragma once
#include <string>

#include "platform/engine/Component.h"

namespace engine {
class Button;
class Label;
class TextInput;
}  // namespace engine
class InternetConnectivityChecker;
struct ConnectivityEventArgs;

// The login scene's form: the phone-number field, the phone, Facebook and guest sign-in buttons and a
// status line about the internet and location services.
class LoginInputController final : public engine::Component {
 public:
  static LoginInputController* Instance;

  engine::TextInput* userNameInput = nullptr;  // the number without the country code
  engine::Button* loginButton = nullptr;
  engine::Label* statusText = nullptr;

  void OnLoginClick();
  void OnLoginWithFacebookClick();
  void OnLoginWithAnonymusClick();
  void ExitGame();

  // The status line for a connectivity state.
  static std::string StatusLine(bool isConnected, bool isLocation);

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnBackKey() override;

 private:
  void OnConnectivityChange(InternetConnectivityChecker& sender, const ConnectivityEventArgs& args);
  void PhoneSignIn(const std::string& typed);
  int listener_ = 0;
};
