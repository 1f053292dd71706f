#pragma once
#include <array>
#include <memory>

#include "platform/ecs/fwd.h"

class AdsContext;
class LoginContext;
class NetworkContext;
class TeenPattiContext;

// The four contexts of the program. One shared instance serves the whole run; tests make their own.
class Contexts {
 public:
  // Name of the table context's index from server user id to player entity.
  static constexpr const char* PlayerId = "PlayerId";

  // Made on first read.
  static Contexts& sharedInstance();
  static void SetSharedInstance(std::unique_ptr<Contexts> contexts);

  // Makes the contexts in the order ads, login, network, table, then InitializeEntityIndices.
  Contexts();
  ~Contexts();
  Contexts(const Contexts&) = delete;
  Contexts& operator=(const Contexts&) = delete;

  // In the order ads, login, network, table.
  std::array<ecs::Context*, 4> allContexts();
  void Reset();
  void InitializeEntityIndices();

 private:
  std::unique_ptr<AdsContext> ads_;
  std::unique_ptr<LoginContext> login_;
  std::unique_ptr<NetworkContext> network_;
  std::unique_ptr<TeenPattiContext> teenPatti_;

 public:
  AdsContext& ads;
  LoginContext& login;
  NetworkContext& network;
  TeenPattiContext& teenPatti;
};
