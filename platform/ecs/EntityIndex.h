#pragma once
#include <string>

namespace ecs {

// An index a context keeps by name (for example the player-id index).
class IEntityIndex {
 public:
  virtual ~IEntityIndex() = default;
  virtual const std::string& name() const = 0;
  virtual std::string ToString() const { return "PrimaryEntityIndex(" + name() + ")"; }
};

}  // namespace ecs
