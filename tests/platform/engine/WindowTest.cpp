// The desktop window: its size on displays of several sizes, and F11, on SDL's display-less video driver.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/engine/Backend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/WindowSize.h"
#include "tests/support/HeadlessEngine.h"

namespace engine {
namespace {

TEST(WindowSizeTest, FitsTheUsableAreaInTheCanvasShapeAndCentresIt) {
  struct Case {
    SDL_Rect usable;
    int w, h;
  };
  const Case cases[] = {
      {{0, 0, 1920, 1050}, 1280, 720},   // the canvas's own size fits
      {{0, 28, 1366, 740}, 1244, 700},   // a laptop with a panel: shrunk to the height left
      {{0, 0, 1024, 768}, 1024, 576},    // shrunk to the width
      {{0, 0, 2560, 1400}, 1920, 1080},  // large: grown by a quarter step, still a window
      {{0, 0, 3840, 2120}, 2880, 1620}, {{100, 0, 640, 1000}, 640, 360},  // a portrait screen
  };
  for (const Case& c : cases) {
    const SDL_Rect r = WindowSize::Fit(c.usable);
    EXPECT_EQ(r.w, c.w) << c.usable.w << "x" << c.usable.h;
    EXPECT_EQ(r.h, c.h) << c.usable.w << "x" << c.usable.h;
    EXPECT_LE(r.h, c.usable.h - WindowSize::kDecoration);
    EXPECT_EQ(r.x, c.usable.x + (c.usable.w - r.w) / 2);
    EXPECT_GE(r.y, c.usable.y);
    EXPECT_LE(r.y + r.h, c.usable.y + c.usable.h);
  }
}

// A real window backend on the dummy driver (a 1024x768 display): the window fits the display, and F11
// switches to fullscreen and back.
TEST(WindowBackendTest, OpensFittedAndF11TogglesFullscreen) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  const auto dir = testsupport::FreshTestFolder("window");
  EngineOptions o;
  o.headless = false;
  o.audio = false;
  o.fixedDelta = 1.0f / 60;
  o.maxFps = 0;
  o.preferencesFile = dir / "prefs.json";
  Engine eng(o);
  SDL_Rect display{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &display), 0) << SDL_GetError();
  const SDL_Rect area = eng.GetBackend().WindowArea();
  const SDL_Rect expected = WindowSize::Fit(display);
  EXPECT_EQ(area.w, expected.w);
  EXPECT_EQ(area.h, expected.h);
  EXPECT_FALSE(eng.GetBackend().Fullscreen());

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_F11;
  SDL_PushEvent(&key);
  eng.Step();
  EXPECT_TRUE(eng.GetBackend().Fullscreen());
  key.key.repeat = 1;  // a held key does not flicker
  SDL_PushEvent(&key);
  eng.Step();
  EXPECT_TRUE(eng.GetBackend().Fullscreen());
  key.key.repeat = 0;
  SDL_PushEvent(&key);
  eng.Step();
  EXPECT_FALSE(eng.GetBackend().Fullscreen());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
