#pragma once
#include "platform/engine/fwd.h"

// After a language switch: every LanguageText of the scene fetches its text again and every
// ILocalisedView writes its texts again, so the whole scene changes language at once.
struct LanguageRelabel {
  static void Apply(engine::Engine& engine);
};
