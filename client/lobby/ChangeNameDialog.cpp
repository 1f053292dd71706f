/*
 * Sends a new display name to the server. OnChangeName reads the input, refuses an empty name and
 * closes the panel as soon as the request is handed over, without waiting for the answer. Instance
 * points to the dialog from Awake until OnDestroy.
 */
#include "client/lobby/ChangeNameDialog.h"

#include "client/ecs/Contexts.h"
#include "client/net/NetworkExtension.h"
#include "client/services/audio/AudioService.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/screens/Toast.h"
#include "platform/engine/Object.h"
#include "platform/engine/TextInput.h"

ChangeNameDialog* ChangeNameDialog::Instance = nullptr;

void ChangeNameDialog::Awake() {
  Instance = this;
}

void ChangeNameDialog::OnDestroy() {
  // Another dialog may have taken Instance over in its own Awake, and that pointer must survive
  // this one's end.
  if (Instance == this) Instance = nullptr;
}

void ChangeNameDialog::Show() {
  if (panel != nullptr) panel->SetActive(true);
}

void ChangeNameDialog::Hide() {
  if (panel != nullptr) panel->SetActive(false);
}

void ChangeNameDialog::OnChangeName() {
  AudioService::Singleton().Play(SoundType::ButtonClick, 0);
  const std::string name = input ? input->GetText() : std::string();
  // A missing input counts as an empty name. The panel stays open, so the player can type one.
  if (name.empty()) {
    if (Toast::Instance)
      Toast::Instance->ShowError(
          LanguageManager::GetString("msg_enter_display_name", "Enter display name.."));
    return;
  }
  NetworkExtension::ChangeName(Contexts::sharedInstance().network, name);
  Hide();
}
