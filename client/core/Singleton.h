#pragma once
#include <cxxabi.h>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "client/core/AppEngine.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

// The part of every singleton that does not depend on its type.
class SingletonBase {
 public:
  // Set when the application quits; from then on every Instance() returns none.
  static std::atomic<bool> Quitting;

 protected:
  static std::string Demangle(const std::type_info& type);
};

// Base of the screen objects that exist once for the whole run. Instance() finds the live one, or makes
// it on an object of its own, and keeps it across scene loads.
template <class T>
class Singleton : public engine::Component, public SingletonBase {
 public:
  static T* Instance() {
    const std::string name = Demangle(typeid(T));
    if (Quitting.load()) {
      engine::Log::Warning(
          "[Singleton<{}>] Instance will not be returned because the application is quitting.", name);
      return nullptr;
    }
    std::lock_guard<std::mutex> hold(Lock());
    if (_instance != nullptr) return _instance;
    engine::Engine* engine = AppEngine::Get();
    if (engine == nullptr) return nullptr;
    std::vector<T*> found = engine->FindAllOfType<T>();
    if (found.empty()) {
      engine::Log::Info(
          "[Singleton<{}>] An instance is needed in the scene and no existing instances were found, so a new "
          "instance will be created.",
          name);
      engine::Object& object = engine->CreateObject("(Singleton)" + name);
      _instance = &object.AddComponent<T>();
    } else {
      if (found.size() > 1) {
        engine::Log::Warning(
            "[Singleton<{}>] There should never be more than one Singleton of type {} in the scene, but {} "
            "were "
            "found. The first instance found will be used, and all others will be destroyed.",
            name, name, found.size());
        for (std::size_t i = 1; i < found.size(); ++i)
          engine->Destroy(found[i]->GetObject());
      }
      _instance = found.front();
    }
    return _instance;
  }

 protected:
  // Runs when the singleton's object is made, after it has been marked to survive loads.
  virtual void OnCreated() {}

  void Awake() override {
    if (_persistent) GetEngine().KeepAcrossLoads(GetObject());
    OnCreated();
  }
  void OnApplicationQuit() override { Quitting = true; }
  void OnDestroy() override {
    std::lock_guard<std::mutex> hold(Lock());
    if (_instance == this) _instance = nullptr;  // never hand out a destroyed object
  }

  bool _persistent = true;

 private:
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
  static inline T* _instance = nullptr;
};
