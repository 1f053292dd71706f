/*
 * Shows one message at a time in a banner reached through Instance. Each message sets colour and
 * text, is fitted to the banner, and starts a timer that hides it.
 */
#include "client/services/screens/Toast.h"

#include <algorithm>

#include "client/services/screens/ScreenKit.h"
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
    Fit();
  }
  // Without this the old timer would hide the new message early: shown at 0 s and again at 2 s,
  // the banner must go at 5 s, not 3 s.
  if (pendingHide_ != 0) StopRoutine(pendingHide_);
  pendingHide_ = Invoke(kShowSeconds, [this] {
    pendingHide_ = 0;
    Hide();
  });
}

void Toast::Fit() {
  engine::Transform& box = message->GetObject().transform;
  // Measured only once, before any fitting, since later sizes may already be shrunk or grown.
  if (baseFontSize_ == 0) {
    baseFontSize_ = message->Block().FontSize();
    baseHeight_ = box.size.y;
    basePanelHeight_ = panel != nullptr ? panel->transform.size.y : 0;
    baseRootHeight_ = GetObject().transform.size.y;
  }
  // Undoes growth from the previous message, as ShrinkToFit measures against this height.
  box.size.y = baseHeight_;
  screenkit::ShrinkToFit(*message, baseFontSize_, kMinFontSize);
  // Still too tall at the smallest size: the banner grows downwards and the text stays whole.
  const float grow = std::max(0.0f, message->HeightFor(box.size.x) + 12 - baseHeight_);
  // With base height 40, a text 70 high gives grow = 70 + 12 - 40 = 42 and a box of 82.
  box.size.y = baseHeight_ + grow;
  if (panel != nullptr && panel != &message->GetObject()) panel->transform.size.y = basePanelHeight_ + grow;
  GetObject().transform.size.y = baseRootHeight_ + grow;
}

void Toast::Hide() {
  if (panel != nullptr) panel->SetActive(false);
}
