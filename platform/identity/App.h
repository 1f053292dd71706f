#pragma once

#include <memory>
#include <string>

#include "platform/identity/AppOptions.h"
#include "platform/identity/DependencyStatus.h"
#include "platform/identity/Task.h"
#include "platform/identity/fwd.h"

namespace platform::identity {

// A named configuration of the identity SDK. The program makes the default app at start and may make
// others (the account merge signs in to a second app, "LinkAuth", so that the first keeps its user).
// Apps live until destroyed; each has at most one Auth.
class App {
 public:
  static constexpr const char* kDefaultName = "[DEFAULT]";

  App(const App&) = delete;
  App& operator=(const App&) = delete;
  ~App();

  // Makes the app of that name, or returns the existing one unchanged. framePost delivers state changes,
  // phone-verification callbacks and ContinueWithOnFrameThread continuations on the frame thread.
  static App* Create(const AppOptions& options, FramePost framePost);
  static App* Create(const AppOptions& options, const std::string& name, FramePost framePost);
  static App* DefaultInstance();
  static App* GetInstance(const std::string& name);
  // Destroys the app and its Auth: pending operations are cancelled; the stored session stays on disk.
  static void Destroy(const std::string& name);
  static void DestroyAll();

  // Checks what the SDK needs at run time. Continuations added with ContinueWithOnFrameThread go through
  // framePost.
  static Task<DependencyStatus> CheckAndFixDependenciesAsync(FramePost framePost = nullptr);

  const std::string& Name() const { return name; }
  const AppOptions& Options() const { return options; }
  const FramePost& Post() const { return framePost; }

 private:
  friend class Auth;
  App(std::string name, AppOptions options, FramePost framePost);

  std::string name;
  AppOptions options;
  FramePost framePost;
  std::unique_ptr<Auth> auth;
};

}  // namespace platform::identity
