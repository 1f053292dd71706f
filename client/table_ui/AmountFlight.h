#pragma once
#include <cstdint>

namespace engine {
class Object;
}

// A copy of the flying-amount template under `parent`, showing `amount`, flown from `from`'s centre to
// `to`'s over `seconds` and destroyed on arrival. Returns the copy, or none without a template.
engine::Object* FlyAmount(engine::Object* amountTemplate, engine::Object& parent, const engine::Object& from,
                          const engine::Object& to, std::int64_t amount, float seconds);
