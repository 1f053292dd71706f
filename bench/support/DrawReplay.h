#pragma once
// The render baselines: the SDL calls one engine frame made (recorded by the engine's renderer), made
// again straight on SDL with the same textures, blend modes, colours and clips, and nothing else.
// Link bench/support/DrawReplay.cpp into the benchmark that uses it.
#include <SDL2/SDL.h>

#include <vector>

#include "platform/engine/DrawRecord.h"

namespace bench {
void ReplayDraws(SDL_Renderer* renderer, const std::vector<engine::DrawRecord>& draws);
}  // namespace bench
