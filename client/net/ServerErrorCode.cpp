#include "client/net/ServerErrorCode.h"

#include "client/services/language/LanguageManager.h"
#include "platform/netlib/ServerClient.h"

void ServerErrorCode::Install() {
  // In the chosen language: the rendered text is what the player reads.
  netlib::ServerClient::SetErrorMessage(
      200, LanguageManager::GetString("error_200", "You are a {0}, You can not play the game!!"));
  netlib::ServerClient::SetErrorMessage(
      201, LanguageManager::GetString("error_201", "Download latest version to play the game!!"));
  netlib::ServerClient::SetErrorMessage(202, LanguageManager::GetString("error_202", "Room is full!!"));
  netlib::ServerClient::SetErrorMessage(203,
                                        LanguageManager::GetString("error_203", "Invalid referral code!!"));
}
