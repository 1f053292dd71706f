#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "tests/support/HeadlessEngine.h"

namespace enginetest {

// A headless engine on a fixed 1/60 s step with its preferences in a fresh temporary folder.
class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testsupport::FreshTestFolder("engine-test");
    eng = testsupport::MakeHeadlessEngine(dir, withAudio);
  }
  void TearDown() override {
    eng.reset();
    std::filesystem::remove_all(dir);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      eng->Step();
  }
  // A root object with a fixed rectangle (top-left x, y).
  engine::Object& Placed(const char* name, float x, float y, float w, float h,
                         engine::Object* parent = nullptr) {
    engine::Object& o = eng->CreateObject(name, parent);
    o.transform.anchorMin = o.transform.anchorMax = {0, 0};
    o.transform.pivot = {0, 0};
    o.transform.position = {x, y};
    o.transform.size = {w, h};
    return o;
  }

  bool withAudio = false;
  std::filesystem::path dir;
  std::unique_ptr<engine::Engine> eng;
};

}  // namespace enginetest
