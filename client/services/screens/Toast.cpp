#include "client/services/screens/Toast.h"

#include "platform/engine/Color.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"

Toast* Toast::Instance = nullptr;

void Toast::Awake() {
  Instance = this;
}

void Toast::Start() {
  Hide();
}

void Toast::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void Toast::ShowError(std::string_view text) {
  Show(text, true);
}

void Toast::ShowSuccess(std::string_view text) {
  Show(text, false);
}

void Toast::Show(std::string_view text, bool error) {
  if (panel != nullptr) panel->SetActive(true);
  if (message != nullptr) {
    message->Block().SetColor(error ? engine::Color{255, 0, 0, 255} : engine::Color{0, 255, 0, 255});
    message->SetText(text);
  }
  if (pendingHide_ != 0) StopRoutine(pendingHide_);
  pendingHide_ = Invoke(kShowSeconds, [this] {
    pendingHide_ = 0;
    Hide();
  });
}

void Toast::Hide() {
  if (panel != nullptr) panel->SetActive(false);
}
