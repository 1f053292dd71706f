#pragma once
#include <cstdint>

namespace engine {
class Object;
}
class TeenPattiConfigs;

// A copy of the flying-amount template under `parent`, showing `amount`, flown from `from`'s centre to
// `to`'s over `seconds` and put away on arrival (hidden and kept for the next flight, so that steady play
// makes no new objects). Returns the copy, or none without a template.
engine::Object* FlyAmount(TeenPattiConfigs& configs, engine::Object& parent, const engine::Object& from,
                          const engine::Object& to, std::int64_t amount, float seconds);
