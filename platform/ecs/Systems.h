#pragma once

namespace ecs {

// A pipeline member takes part in each phase whose interface it implements.
class ISystem {
 public:
  virtual ~ISystem() = default;
};

class IInitializeSystem : public virtual ISystem {
 public:
  virtual void Initialize() = 0;
};

class IExecuteSystem : public virtual ISystem {
 public:
  virtual void Execute() = 0;
};

class ICleanupSystem : public virtual ISystem {
 public:
  virtual void Cleanup() = 0;
};

class ITearDownSystem : public virtual ISystem {
 public:
  virtual void TearDown() = 0;
};

// A reactive system executes on the entities its collectors gathered since its last pass.
class IReactiveSystem : public IExecuteSystem {
 public:
  virtual void Activate() = 0;    // start collecting
  virtual void Deactivate() = 0;  // stop collecting and drop what was collected
  virtual void Clear() = 0;       // drop what was collected
};

}  // namespace ecs
