/*
 * Simulates and draws a fixed pool of sparks. Awake sizes the pool, Emit and the stream in Update
 * both start sparks through Spawn, Update ages and moves them, and Draw derives their size and
 * colour from their age. Positions are relative to the object's centre and unscaled, so live
 * sparks follow the object when it moves.
 */
#include "platform/engine/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Renderer.h"

namespace engine {

void ParticleEmitter::Awake() {
  // At least one slot is made, even for zero or a negative setting. Changing `maxParticles`
  // afterwards does not resize the pool.
  pool_.assign(static_cast<std::size_t>(std::max(1, maxParticles)), Particle{});
  rng_.seed(seed);
}

// Takes the first dead slot. When all are alive the request is dropped and no running spark is cut
// short.
void ParticleEmitter::Spawn() {
  for (auto& p : pool_) {
    if (p.alive) continue;
    std::uniform_real_distribution<float> u(0, 1);
    // The spread is centred on the angle: -90 with a spread of 360 covers -270 to 90 degrees.
    float a = (angle + (u(rng_) - 0.5f) * spread) * 3.14159265f / 180;
    float s = speedMin + (speedMax - speedMin) * u(rng_);
    p.p = {0, 0};
    p.v = {std::cos(a) * s, std::sin(a) * s};
    p.age = 0;
    // Between 0.7 and 1.3 times `lifetime`, so 1.2 gives 0.84 to 1.56 seconds and a burst does not
    // vanish all at once.
    p.life = lifetime * (0.7f + 0.6f * u(rng_));
    p.alive = true;
    return;
  }
}

void ParticleEmitter::Emit(int count) {
  // The pool is empty until Awake has run.
  if (pool_.empty()) return;
  for (int i = 0; i < count; ++i)
    Spawn();
}

void ParticleEmitter::Clear() {
  for (auto& p : pool_)
    p.alive = false;
}

int ParticleEmitter::AliveCount() const {
  return static_cast<int>(
      std::count_if(pool_.begin(), pool_.end(), [](const Particle& p) { return p.alive; }));
}

void ParticleEmitter::Update() {
  float dt = GetEngine().Time().deltaTime;
  if (emitting) {
    // Carries the fraction between frames: a rate of 30 at 60 frames a second adds 0.5, giving one
    // spark every second frame. Spawns dropped by a full pool are still subtracted, so no backlog
    // builds up.
    carry_ += rate * dt;
    while (carry_ >= 1) {
      Spawn();
      carry_ -= 1;
    }
  }
  for (auto& p : pool_) {
    if (!p.alive) continue;
    p.age += dt;
    if (p.age >= p.life) {
      p.alive = false;
      continue;
    }
    p.v.y += gravity * dt;
    p.p = p.p + p.v * dt;
  }
}

void ParticleEmitter::Draw(DrawContext& ctx) {
  // Made on the first draw, where a renderer is at hand, then kept; if that fails, the next draw
  // tries again.
  if (!dot_) dot_ = Texture::RoundedRect(ctx.renderer.Get(), 32, 32, 16);
  if (!dot_) return;
  Vec2 c = ctx.rect.Center();
  const Rect& clip = ctx.renderer.CurrentClip();
  for (const auto& p : pool_) {
    if (!p.alive) continue;
    float t = p.age / p.life;
    float size = (sizeStart + (sizeEnd - sizeStart) * t) * ctx.map.sx;
    // The difference is taken as an int, so channels can fall as well as rise: 200 to 100 at half
    // life gives 150.
    auto lerp = [t](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a + (b - a) * t); };
    Color col{lerp(colorStart.r, colorEnd.r), lerp(colorStart.g, colorEnd.g), lerp(colorStart.b, colorEnd.b),
              lerp(colorStart.a, colorEnd.a)};
    Rect dst{c.x + p.p.x * ctx.map.sx - size / 2, c.y + p.p.y * ctx.map.sy - size / 2, size, size};
    // A spark crossing the edge of the drawing area is left out: the software renderer would make a new
    // surface for each such scaled copy, every frame. A spark is a few pixels; it leaves a frame early.
    if (dst.x < clip.x || dst.y < clip.y || dst.x + dst.w > clip.x + clip.w ||
        dst.y + dst.h > clip.y + clip.h)
      continue;
    ctx.renderer.DrawTexture(*dot_, {0, 0, 32, 32}, dst, col, ctx.alpha);
  }
}

std::unique_ptr<Component> ParticleEmitter::Clone() const {
  // Only settings are copied. Live sparks stay behind, and the copy's Awake builds its own pool
  // from the same seed.
  auto c = std::make_unique<ParticleEmitter>();
  c->CopyWidgetFrom(*this);
  c->maxParticles = maxParticles;
  c->emitting = emitting;
  c->rate = rate;
  c->lifetime = lifetime;
  c->speedMin = speedMin;
  c->speedMax = speedMax;
  c->angle = angle;
  c->spread = spread;
  c->gravity = gravity;
  c->sizeStart = sizeStart;
  c->sizeEnd = sizeEnd;
  c->colorStart = colorStart;
  c->colorEnd = colorEnd;
  c->seed = seed;
  return c;
}

}  // namespace engine
