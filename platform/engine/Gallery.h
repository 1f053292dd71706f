#pragma once

namespace engine {

class Engine;

// The widget gallery scene ("Gallery"): every widget, sample lines in English, Hindi, Gujarati and
// Marathi with suit symbols, a tween and a particle burst. Used by `teenpatti --gallery` and by tests.
class Gallery {
 public:
  static constexpr const char* kSceneName = "Gallery";
  static void Register(Engine& engine);
  static void Build(Engine& engine);
};

}  // namespace engine
