#pragma once
// The hand history panel's objects, for the table and the lobby scenes.
#include "platform/engine/fwd.h"

class HandHistoryPanel;

namespace historyui {

// "HandHistory" under `canvas`, hidden until opened. At the table it has the tabs "My Hands" and "This
// Table"; in the lobby the player's own hands only.
HandHistoryPanel& BuildHandHistory(engine::Engine& engine, engine::Object& canvas, bool atTable);

}  // namespace historyui
