/*
 * Keeps a process-wide registry of apps by name, guarded by one mutex. Create adds an app or
 * returns the one already there, GetInstance looks one up, and Destroy and DestroyAll take them
 * out. The registry owns the apps; callers get plain pointers, which are valid only until that app
 * is destroyed.
 */
#include "platform/identity/App.h"

#include <spdlog/spdlog.h>

#include <map>
#include <mutex>

#include "platform/identity/Auth.h"

namespace platform::identity {

namespace {

std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}

std::map<std::string, std::unique_ptr<App>>& Registry() {
  static std::map<std::string, std::unique_ptr<App>> apps;
  return apps;
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  // Reached only by a value that matches none of the cases, such as one made by a cast.
  return "UnavailableOther";
}

App::App(std::string name, AppOptions options, FramePost framePost)
    : name(std::move(name)), options(std::move(options)), framePost(std::move(framePost)) {}

App::~App() = default;

App* App::Create(const AppOptions& options, FramePost framePost) {
  return Create(options, kDefaultName, std::move(framePost));
}

App* App::Create(const AppOptions& options, const std::string& name, FramePost framePost) {
  // Held from the lookup to the insertion, so two threads creating the same name get the same app.
  // The later caller's options and `framePost` are ignored.
  std::lock_guard guard(RegistryLock());
  auto& apps = Registry();
  if (auto it = apps.find(name); it != apps.end()) {
    spdlog::warn("identity: app \"{}\" exists already; keeping its options", name);
    return it->second.get();
  }
  auto* app = new App(name, options, std::move(framePost));
  apps.emplace(name, std::unique_ptr<App>(app));
  return app;
}

App* App::DefaultInstance() {
  return GetInstance(kDefaultName);
}

// Returns null when no app has that name. The lock covers only the lookup, so it does not keep the
// returned app alive.
App* App::GetInstance(const std::string& name) {
  std::lock_guard guard(RegistryLock());
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second.get();
}

void App::Destroy(const std::string& name) {
  std::unique_ptr<App> app;
  {
    std::lock_guard guard(RegistryLock());
    auto it = Registry().find(name);
    if (it == Registry().end()) return;
    app = std::move(it->second);
    Registry().erase(it);
  }
  // Destroyed outside the registry lock: the Auth joins its worker, whose jobs may look apps up.
  app.reset();
}

void App::DestroyAll() {
  std::map<std::string, std::unique_ptr<App>> apps;
  {
    std::lock_guard guard(RegistryLock());
    // Swapping empties the registry under the lock and leaves the destructors to run outside it,
    // as in Destroy. A job that looks up an app meanwhile gets null.
    apps.swap(Registry());
  }
  apps.clear();
}

// Uses no registry state, so it can be called before any app is created.
Task<DependencyStatus> App::CheckAndFixDependenciesAsync(FramePost framePost) {
  TaskCompletionSource<DependencyStatus> source(framePost);
  auto task = source.GetTask();
  // Everything the SDK needs ships with the program, so the check has nothing to repair and finishes at
  // once; ContinueWithOnFrameThread still posts, so callers take the same path as where it must wait.
  source.SetResult(DependencyStatus::Available);
  return task;
}

}  // namespace platform::identity
