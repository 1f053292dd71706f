#include "client/net/ServerErrorCode.h"

#include "platform/netlib/ServerClient.h"

void ServerErrorCode::Install() {
  netlib::ServerClient::SetErrorMessage(200, "You are a {0}, You can not play the game!!");
  netlib::ServerClient::SetErrorMessage(201, "Download latest version to play the game!!");
  netlib::ServerClient::SetErrorMessage(202, "Room is full!!");
  netlib::ServerClient::SetErrorMessage(203, "Invalid referral code!!");
}
