/*
 * Checks the transfer form, sends its contents as a lobby request and reacts to the answer. Start
 * subscribes to network answers; OnSendClick validates the fields, queues the message and locks
 * the send button. The matching answer unlocks the button, then either clears and closes the form
 * or shows an error over the kept input.
 */
#include "client/lobby/SendPointsHandler.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <string>

#include "client/ecs/Contexts.h"
#include "client/net/NetworkEntityService.h"
#include "client/net/NetworkExtension.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/screens/Toast.h"
#include "platform/engine/Button.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/TextInput.h"
#include "protocol/ParamObject.h"

namespace {

// Accepts text only if all of it is one 32-bit integer. "12a" stops before the end, an empty
// string has no digits, and "9999999999" is out of range, so each gives nullopt.
std::optional<std::int32_t> WholeNumber(const std::string& text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

void ShowError(const char* key, const char* fallback) {
  if (Toast::Instance) Toast::Instance->ShowError(LanguageManager::GetString(key, fallback));
}

}  // namespace

void SendPointsHandler::Start() {
  Contexts::sharedInstance().network.CreateEntity()->AddAnyObjectVarListener(this);
}

void SendPointsHandler::Open() {
  if (form != nullptr) form->SetActive(true);
}

void SendPointsHandler::OnSendClick() {
  const std::string userId = InputUserId ? InputUserId->GetText() : std::string();
  const std::string pinText = InputPin ? InputPin->GetText() : std::string();
  const std::string pointsText = InputPoints ? InputPoints->GetText() : std::string();
  if (userId.empty()) return ShowError("msg_enter_user_id", "Enter user id..");
  if (pinText.empty()) return ShowError("msg_enter_pin", "Enter pin..");
  if (pointsText.empty()) return ShowError("msg_enter_points", "Enter points..");
  std::string receiver = userId;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  for (char& c : receiver)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto pin = WholeNumber(pinText);
  const auto points = WholeNumber(pointsText);
  // The PIN itself never reaches the log.
  if (!pin) return engine::Log::Warning("Transfer not sent: the PIN is not a whole number");
  if (!points)
    return engine::Log::Warning("Transfer not sent: the points \"{}\" are not a whole number", pointsText);
  // Nothing is queued until both numbers have parsed, so the dereferences below always have a
  // value.
  auto payload = protocol::ParamObject::Create();
  payload->PutUtfString("to_username", receiver);
  payload->PutInt("points", *points);
  payload->PutInt("my_pin", *pin);
  NetworkEntityService::singleton().CreateObjectMessageEntity(CommandType::PointsTransferRequest, payload,
                                                              std::string(NetworkExtension::kLobby));
  // Stays locked until points_transfer_response arrives, so a second click cannot queue the same
  // transfer again.
  if (ButtonSend != nullptr) ButtonSend->interactable = false;
}

void SendPointsHandler::ClearForm() {
  for (engine::TextInput* input : {InputUserId, InputPin, InputPoints})
    if (input != nullptr) input->SetText("");
}

// Clearing comes with closing, so a PIN typed earlier is gone when the form is opened again.
void SendPointsHandler::OnCancelClick() {
  ClearForm();
  if (form != nullptr) form->SetActive(false);
}

void SendPointsHandler::OnAnyObjectVar(NetworkEntity*, const std::string& key, const ParamObjectPtr& value) {
  if (key != "points_transfer_response") return;
  // Unlocked before the outcome is examined, so a refused or malformed answer still lets the
  // player try again.
  if (ButtonSend != nullptr) ButtonSend->interactable = true;
  const auto success = value ? value->FindBool("success") : std::nullopt;
  const std::string* message = value ? value->FindUtfString("message") : nullptr;
  if (!success) engine::Log::Warning("Lobby answer \"points_transfer_response\" has no bool \"success\"");
  const std::string text = message ? *message : std::string();
  // An answer without "success" counts as a failure: the form stays open with its input and the
  // message, possibly empty, is shown as an error.
  if (success.value_or(false)) {
    OnCancelClick();
    if (Toast::Instance) Toast::Instance->ShowSuccess(text);
  } else if (Toast::Instance) {
    Toast::Instance->ShowError(text);
  }
}
