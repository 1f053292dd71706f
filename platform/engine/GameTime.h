#pragma once

#include <cstdint>

namespace engine {

// The frame clock. `time` and `deltaTime` are scaled by `timeScale`; routines, delayed calls, tweens and
// animations run on the scaled clock, while the unscaled values follow the wall clock (or the fixed step).
struct GameTime {
  double time = 0;
  float deltaTime = 0;
  double unscaledTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  std::uint64_t frameCount = 0;
};

}  // namespace engine
