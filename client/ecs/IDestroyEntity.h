#pragma once

// Offered by the entity types of all four contexts, so that one system can destroy flagged
// entities of every context.
class IDestroyEntity {
 public:
  virtual ~IDestroyEntity() = default;
  virtual bool isDestroy() const = 0;
};
