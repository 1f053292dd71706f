#pragma once
#include "platform/engine/fwd.h"

class GameController;

namespace scenes {
// What the local player plays with at the table: the bet panel with its stepper, the side-show request
// panel, the see-cards button on the local seat, leaving, changing table, sitting out and tipping, the
// flying amounts and the winner's effects, and the keys beside the taps.
void TablePlayControls(engine::Engine& engine, engine::Object& canvas, GameController& controller);
}  // namespace scenes
