/*
 * Owns the four entity contexts and the process-wide instance that bundles them. The constructor
 * creates the contexts, binds the public references to them and then registers the player index on
 * the table context.
 */
#include "client/ecs/Contexts.h"

#include "client/ecs/AdsContext.h"
#include "client/ecs/LoginContext.h"
#include "client/ecs/NetworkContext.h"
#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/PrimaryEntityIndex.h"

namespace {
std::unique_ptr<Contexts>& SharedSlot() {
  static std::unique_ptr<Contexts> shared;
  return shared;
}
}  // namespace

Contexts& Contexts::sharedInstance() {
  auto& slot = SharedSlot();
  // Made on first use, and again after SetSharedInstance was given null.
  if (!slot) slot = std::make_unique<Contexts>();
  return *slot;
}

void Contexts::SetSharedInstance(std::unique_ptr<Contexts> contexts) {
  // The previous instance is destroyed here, so references taken from it must no longer be used.
  SharedSlot() = std::move(contexts);
}

// The references bind to what the pointers own, so the pointer members must be declared before
// them.
Contexts::Contexts()
    : ads_(std::make_unique<AdsContext>()),
      login_(std::make_unique<LoginContext>()),
      network_(std::make_unique<NetworkContext>()),
      teenPatti_(std::make_unique<TeenPattiContext>()),
      ads(*ads_),
      login(*login_),
      network(*network_),
      teenPatti(*teenPatti_) {
  InitializeEntityIndices();
}

// Defined where the context types are complete, as unique_ptr needs in order to delete them.
Contexts::~Contexts() = default;

std::array<ecs::Context*, 4> Contexts::allContexts() {
  return {&ads, &login, &network, &teenPatti};
}

void Contexts::Reset() {
  for (ecs::Context* c : allContexts())
    c->Reset();
}

void Contexts::InitializeEntityIndices() {
  using Index = ecs::PrimaryEntityIndex<TeenPattiEntity, std::string>;
  // Indexes table entities by their PlayerId value. The key comes from the event's component when
  // there is one, since on a removal the entity may no longer hold it; otherwise it is read from
  // the entity.
  teenPatti.AddEntityIndex(std::make_unique<Index>(
      PlayerId, teenPatti.GetGroup(TeenPattiMatcher::PlayerId()),
      [](const TeenPattiEntity& entity, const ecs::Component* component) {
        // The event's component is the PlayerId being added, replaced or removed.
        return component != nullptr ? static_cast<const PlayerIdComponent*>(component)->Value
                                    : entity.playerId().Value;
      }));
}
