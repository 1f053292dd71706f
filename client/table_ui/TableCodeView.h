#pragma once
#include <string>

#include "client/ecs/ComponentTypes.h"
#include "platform/engine/Component.h"
#include "platform/netlib/ServerClient.h"

namespace engine {
class Label;
class Object;
}  // namespace engine
namespace netlib {
class User;
}  // namespace netlib

// At a table reached by a code (a private table the player created, or a friend's): the table's code,
// large, for the player to pass on, and a toast naming each player who sits down after him. Hidden at
// tables joined by boot amount.
class TableCodeView final : public engine::Component {
 public:
  engine::Object* pill = nullptr;
  engine::Label* txtCode = nullptr;

  const std::string& Code() const { return code_; }
  // Puts the code on the clipboard and says so in a toast.
  void CopyCode();
  // The toast's text for a newcomer: his display name, else his login name.
  static std::string JoinedText(const netlib::User& user);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnRoomJoin(const netlib::ServerEvent& e);
  void OnUserEnter(const netlib::ServerEvent& e);

  ServerClientPtr client_;
  netlib::ServerClient::ListenerId joined_{};
  netlib::ServerClient::ListenerId entered_{};
  std::string code_;
};
