#pragma once
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ecs/Systems.h"

namespace ecs {

// A pipeline: an ordered list of systems, each of which may itself be a pipeline. Every phase runs
// over the members in the order they were added; a nested pipeline runs at its own position.
class Feature : public IInitializeSystem,
                public IExecuteSystem,
                public ICleanupSystem,
                public ITearDownSystem {
 public:
  Feature() = default;
  explicit Feature(std::string_view /*name, not kept*/) {}

  Feature& Add(std::unique_ptr<ISystem> system);
  template <class TSystem, class... Args>
  TSystem& Add(Args&&... args) {
    auto system = std::make_unique<TSystem>(std::forward<Args>(args)...);
    TSystem& ref = *system;
    Add(std::move(system));
    return ref;
  }

  void Initialize() override;
  void Execute() override;
  void Cleanup() override;
  void TearDown() override;

  // Over every reactive member, nested pipelines included.
  void ActivateReactiveSystems();
  void DeactivateReactiveSystems();
  void ClearReactiveSystems();

  std::size_t size() const { return owned_.size(); }
  const std::vector<std::unique_ptr<ISystem>>& systems() const { return owned_; }

 private:
  std::vector<std::unique_ptr<ISystem>> owned_;
  std::vector<IInitializeSystem*> initialize_;
  std::vector<IExecuteSystem*> execute_;
  std::vector<ICleanupSystem*> cleanup_;
  std::vector<ITearDownSystem*> tearDown_;
  std::vector<IReactiveSystem*> reactive_;
  std::vector<Feature*> features_;
};

}  // namespace ecs
