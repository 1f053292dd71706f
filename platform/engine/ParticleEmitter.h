#pragma once

#include <random>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Texture.h"
#include "platform/engine/Widget.h"

namespace engine {

// Round particles thrown from the centre of its object: a continuous stream while `emitting`, and
// bursts with Emit(n). The pool is fixed at `maxParticles`, so steady play allocates nothing.
class ParticleEmitter : public Widget {
 public:
  const char* Kind() const override { return "ParticleEmitter"; }
  void Draw(DrawContext& ctx) override;

  void Emit(int count);
  void Clear();
  int AliveCount() const;

  std::unique_ptr<Component> Clone() const override;

  int maxParticles = 256;
  bool emitting = false;
  float rate = 30;  // per second while emitting
  float lifetime = 1.2f;
  float speedMin = 120, speedMax = 320;
  float angle = -90, spread = 360;  // degrees; -90 is up
  float gravity = 400;
  float sizeStart = 14, sizeEnd = 4;
  Color colorStart = Color::Rgb(0xffd34d);
  Color colorEnd = Color::Rgb(0xff6a00, 0);
  unsigned seed = 7;

 protected:
  void Awake() override;
  void Update() override;

 private:
  struct Particle {
    Vec2 p, v;
    float age = 0, life = 0;
    bool alive = false;
  };
  void Spawn();
  std::vector<Particle> pool_;
  std::minstd_rand rng_;
  float carry_ = 0;
  std::shared_ptr<Texture> dot_;
};

}  // namespace engine
