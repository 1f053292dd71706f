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

// The login scene's form: the phone-number field (ten digits; Enter submits), the phone, Facebook and
// guest sign-in buttons and a status line about the internet and location services. The back key quits
// through the scene's BackKeyRouter, after any open dialog was closed.
class LoginInputController final : public engine::Component {
 public:
  static LoginInputController* Instance;

  engine::TextInput* userNameInput = nullptr;  // the number without the country code
  engine::Button* loginButton = nullptr;
  engine::Label* statusText = nullptr;

  void OnLoginClick();
  // Enter in the number field: the login button's action while the button is usable.
  void OnSubmit();
  void OnLoginWithFacebookClick();
  void OnLoginWithAnonymusClick();
  void ExitGame();
  // An attempt ended without reaching the lobby: the login button is usable again.
  void EnableLogin();

  static constexpr int kPhoneDigits = 10;

  // The status line for a connectivity state.
  static std::string StatusLine(bool isConnected, bool isLocation);

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnConnectivityChange(InternetConnectivityChecker& sender, const ConnectivityEventArgs& args);
  void PhoneSignIn(const std::string& typed);
  int listener_ = 0;
};
