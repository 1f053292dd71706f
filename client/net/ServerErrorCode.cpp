#include "client/net/ServerErrorCode.h"

#include "client/services/language/LanguageManager.h"
#include "platform/netlib/ServerClient.h"
#include "protocol/ErrorCode.h"

void ServerErrorCode::Install() {
  // The game's own codes (200 and up), in the chosen language ("error_200", ...): the rendered text is
  // what the player reads. The wire's codes keep their English templates.
#define TP_X(name, value, text) \
  if (value >= 200)             \
    netlib::ServerClient::SetErrorMessage(value, LanguageManager::GetString("error_" #value, text));
  TP_PROTOCOL_ERROR_CODES(TP_X)
#undef TP_X
}
