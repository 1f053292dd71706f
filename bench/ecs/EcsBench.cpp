// The entity framework's costs, each beside a baseline that makes the same writes into plain
// structs in the same run. "allocs/iter" counts heap allocations per iteration (goal: 0 in steady state).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "client/core/DestroySystem.h"
#include "client/ecs/AdsEventSystems.h"
#include "client/ecs/Contexts.h"
#include "client/ecs/NetworkEventSystems.h"
#include "client/ecs/TeenPattiEventSystems.h"

namespace {

// Reports allocations per iteration for the timed loop it wraps.
class AllocationProbe {
 public:
  // The count is taken at construction, so the probe belongs after all setup and warm-up and
  // directly before the timed loop.
  explicit AllocationProbe(benchmark::State& state) : state_(state), start_(bench::AllocationCount()) {}
  // Runs when the benchmark function's scope closes, so allocations made after the loop but before
  // that point are included. Locals declared ahead of the probe are destroyed later and are not.
  ~AllocationProbe() {
    // The difference is read before the counter map is touched, because inserting an entry there
    // may itself allocate.
    const double n = static_cast<double>(bench::AllocationCount() - start_);
    // Divided here by hand, so the counter holds a finished figure: 3 stray allocations over 1,000
    // iterations show as 0.003, not as a rounded zero.
    state_.counters["allocs/iter"] = benchmark::Counter(n / static_cast<double>(state_.iterations()));
  }

 private:
  benchmark::State& state_;
  std::size_t start_;
};

// The counter sees each way of allocating that the measured code may use; a miscount fails the run.
void BM_AllocationCounterSeesTheMallocFamily(benchmark::State& state) {
  for (auto _ : state) {
    const std::size_t before = bench::AllocationCount();
    void* m = std::malloc(16);
    // Without these calls the compiler may remove an allocation whose block is never used, and the
    // total would fall short.
    benchmark::DoNotOptimize(m);
    void* c = std::calloc(2, 8);
    benchmark::DoNotOptimize(c);
    // Growing 16 bytes to 4096 has to count as one allocation whether or not the block moves. The
    // old pointer is replaced, so m is freed once below.
    m = std::realloc(m, 4096);
    benchmark::DoNotOptimize(m);
    // The size must be a multiple of the alignment for this call, which 64 and 64 satisfy.
    void* a = std::aligned_alloc(64, 64);
    benchmark::DoNotOptimize(a);
    char* s = strdup("counted by the C library's own malloc");
    benchmark::DoNotOptimize(s);
    auto* n = new std::string(64, 'x');  // one for the object, one for its buffer
    benchmark::DoNotOptimize(n);
    // Read before the frees and before the error text is built, since building that string can
    // allocate as well.
    const std::size_t made = bench::AllocationCount() - before;
    delete n;
    std::free(s);
    std::free(a);
    std::free(c);
    std::free(m);
    // One each for malloc, calloc, realloc, aligned_alloc and strdup, plus two for the string: 5 +
    // 2 = 7. Adding an allocation above means changing this number and the one in the message.
    if (made != 7) {
      state.SkipWithError(
          ("the allocation counter saw " + std::to_string(made) + " of 7 allocations").c_str());
      // SkipWithError records the failure but does not leave the loop, so the break is needed.
      break;
    }
  }
}
// The check has a yes or no answer, so one iteration is enough.
BENCHMARK(BM_AllocationCounterSeesTheMallocFamily)->Iterations(1);

// The record that the baselines write to. Its strings keep their capacity between iterations, so
// assigning the same text again needs no new buffer.
struct PlainPlayer {
  int chips = 0;
  std::string lastAction;
  std::string cards;
  std::string name;
  int turnCount = 0;
  int slot = 0;
  std::int64_t lastWin = 0;
  bool turn = false;
  bool seen = false;
  bool active = false;
};

// ---- create and destroy ------------------------------------------------------------------------

void BM_CreateDestroyEntity(benchmark::State& state) {
  // The library may call the function several times while it settles on an iteration count, and
  // each call starts from new contexts.
  Contexts contexts;
  contexts.teenPatti.CreateEntity()->Destroy();  // warm the reuse list
  AllocationProbe probe(state);
  for (auto _ : state) {
    TeenPattiEntity* e = contexts.teenPatti.CreateEntity();
    benchmark::DoNotOptimize(e);
    e->Destroy();
  }
}
BENCHMARK(BM_CreateDestroyEntity);

void BM_Baseline_CreateDestroyStruct(benchmark::State& state) {
  std::vector<PlainPlayer> v;
  // The vector never holds more than one element, so the reserved space keeps the heap out of the
  // loop.
  v.reserve(8);
  for (auto _ : state) {
    v.emplace_back();
    // Exposes the element while it still exists; otherwise constructing and popping it could be
    // optimized away together.
    benchmark::DoNotOptimize(v.back());
    v.pop_back();
  }
}
BENCHMARK(BM_Baseline_CreateDestroyStruct);

// ---- add, replace, remove a value component -----------------------------------------------------

void BM_AddReplaceRemove(benchmark::State& state) {
  Contexts contexts;
  TeenPattiEntity* e = contexts.teenPatti.CreateEntity();
  // One add and remove before the probe keeps first-use allocations out of the count, and leaves
  // the entity without the component, as the loop's first Add expects.
  e->AddPlayerChips(0).RemovePlayerChips();
  AllocationProbe probe(state);
  int i = 0;
  for (auto _ : state) {
    e->AddPlayerChips(i);
    // The new value differs from the one just added: round 0 adds 0 and replaces it with 1. The
    // remove that follows returns the entity to its starting state for the next round.
    e->ReplacePlayerChips(i + 1);
    e->RemovePlayerChips();
    ++i;
  }
}
BENCHMARK(BM_AddReplaceRemove);

void BM_Baseline_AddReplaceRemove(benchmark::State& state) {
  std::vector<PlainPlayer> v(1);
  // Plays the part of the entity's record of which components are present.
  std::vector<bool> has(1);
  int i = 0;
  for (auto _ : state) {
    has[0] = true;
    v[0].chips = i;
    v[0].chips = i + 1;
    has[0] = false;
    benchmark::DoNotOptimize(v.data());
    ++i;
  }
}
BENCHMARK(BM_Baseline_AddReplaceRemove);

// ---- flag toggle --------------------------------------------------------------------------------

void BM_ToggleFlag(benchmark::State& state) {
  Contexts contexts;
  TeenPattiEntity* e = contexts.teenPatti.CreateEntity();
  AllocationProbe probe(state);
  bool on = false;
  for (auto _ : state) {
    // Flipping before the call makes each call pass the opposite of the last one, so no iteration
    // repeats the value already set.
    on = !on;
    e->isPlayerTurn(on);
  }
}
BENCHMARK(BM_ToggleFlag);

void BM_Baseline_ToggleFlag(benchmark::State& state) {
  std::vector<PlainPlayer> v(1);
  for (auto _ : state) {
    v[0].turn = !v[0].turn;
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_Baseline_ToggleFlag);

// ---- group snapshot ------------------------------------------------------------------------------

void BM_GroupSnapshot1000(benchmark::State& state) {
  Contexts contexts;
  for (int i = 0; i < 1000; ++i)
    contexts.teenPatti.CreateEntity()->AddPlayerChips(i);
  ecs::Group& group = contexts.teenPatti.GetGroup(TeenPattiMatcher::PlayerChips());
  std::vector<TeenPattiEntity*> buffer;
  // Called once outside the count so that the buffer already has room for 1,000 pointers when the
  // loop starts.
  group.GetEntities(buffer);
  AllocationProbe probe(state);
  for (auto _ : state) {
    group.GetEntities(buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(BM_GroupSnapshot1000);

void BM_Baseline_CopyPointers1000(benchmark::State& state) {
  std::vector<PlainPlayer> players(1000);
  std::vector<PlainPlayer*> source, buffer;
  // The vector has its full size from the start and never grows, so the addresses taken here stay
  // valid.
  for (auto& p : players)
    source.push_back(&p);
  buffer.reserve(1000);
  for (auto _ : state) {
    // Goes from 0 to 1,000 in the first round and changes nothing afterwards; the reserve above
    // means even that first resize does not allocate.
    buffer.resize(source.size());
    for (std::size_t k = 0; k < source.size(); ++k)
      buffer[k] = source[k];
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(BM_Baseline_CopyPointers1000);

// ---- replace with one reactive collector watching ------------------------------------------------

void BM_ReplaceWithCollector(benchmark::State& state) {
  Contexts contexts;
  // This collector is never cleared, so the loop keeps reporting changes of one entity to a
  // collector that is not emptied in between.
  auto collector = contexts.teenPatti.CreateCollector(TeenPattiMatcher::PlayerChips());
  TeenPattiEntity* e = contexts.teenPatti.CreateEntity();
  e->AddPlayerChips(0);
  AllocationProbe probe(state);
  int i = 0;
  for (auto _ : state)
    e->ReplacePlayerChips(++i);
  benchmark::DoNotOptimize(collector->count());
}
BENCHMARK(BM_ReplaceWithCollector);

// Each replace collected afresh: the collector retains, and clearing releases, every time.
void BM_ReplaceWithCollectorAndClear(benchmark::State& state) {
  Contexts contexts;
  auto collector = contexts.teenPatti.CreateCollector(TeenPattiMatcher::PlayerChips());
  TeenPattiEntity* e = contexts.teenPatti.CreateEntity();
  e->AddPlayerChips(0);
  // Drops what the setup's add may have left behind, so the first measured replace starts from an
  // empty collector like the later ones.
  collector->ClearCollectedEntities();
  AllocationProbe probe(state);
  int i = 0;
  for (auto _ : state) {
    e->ReplacePlayerChips(++i);
    collector->ClearCollectedEntities();
  }
}
BENCHMARK(BM_ReplaceWithCollectorAndClear);

void BM_Baseline_ReplaceWithDirtyFlag(benchmark::State& state) {
  std::vector<PlainPlayer> v(1);
  std::vector<PlainPlayer*> dirty;
  dirty.reserve(8);
  std::vector<std::uint8_t> marked(1);
  int i = 0;
  for (auto _ : state) {
    v[0].chips = ++i;
    // The mark is never reset, so the push happens in round 1 and later rounds cost a store and a
    // test. This mirrors the collector that is not cleared.
    if (!marked[0]) {
      marked[0] = 1;
      dirty.push_back(&v[0]);
    }
    benchmark::DoNotOptimize(dirty.data());
  }
}
BENCHMARK(BM_Baseline_ReplaceWithDirtyFlag);

// Thirty-two collectors on the same group, each collecting afresh: every replace is heard 32 times,
// and each collector retains the entity once and releases it when cleared.
void BM_ReplaceWith32CollectorsAndClear(benchmark::State& state) {
  Contexts contexts;
  // Declared after the contexts and therefore destroyed before them, so no collector outlives the
  // groups it listens to.
  std::vector<std::unique_ptr<ecs::Collector>> collectors;
  for (int k = 0; k < 32; ++k)
    collectors.push_back(contexts.teenPatti.CreateCollector(TeenPattiMatcher::PlayerChips()));
  TeenPattiEntity* e = contexts.teenPatti.CreateEntity();
  e->AddPlayerChips(0);
  // Empties all 32 after the setup's add, so each begins the first measured round with nothing
  // collected.
  for (auto& c : collectors)
    c->ClearCollectedEntities();
  AllocationProbe probe(state);
  int i = 0;
  for (auto _ : state) {
    e->ReplacePlayerChips(++i);
    for (auto& c : collectors)
      c->ClearCollectedEntities();
  }
}
BENCHMARK(BM_ReplaceWith32CollectorsAndClear);

// The same 32 watchers as plain dirty lists: each marks the record and remembers it, then forgets it.
void BM_Baseline_ReplaceWith32DirtyLists(benchmark::State& state) {
  std::vector<PlainPlayer> v(1);
  struct DirtyList {
    std::vector<PlainPlayer*> dirty;
    // The parentheses matter: they make one element of value 0. Braces around the 1 would make one
    // element of value 1, and the record would look marked before the first round.
    std::vector<std::uint8_t> marked = std::vector<std::uint8_t>(1);
  };
  std::vector<DirtyList> lists(32);
  for (auto& l : lists)
    l.dirty.reserve(8);
  int i = 0;
  for (auto _ : state) {
    v[0].chips = ++i;
    for (auto& l : lists) {
      if (!l.marked[0]) {
        l.marked[0] = 1;
        l.dirty.push_back(&v[0]);
      }
    }
    benchmark::DoNotOptimize(lists.data());
    for (auto& l : lists) {
      // Subtracting the start of the array turns the pointer back into the record's index, here
      // always 0. The marks must be reset before the list is cleared, since the list says which
      // ones to reset.
      for (PlainPlayer* p : l.dirty)
        l.marked[static_cast<std::size_t>(p - v.data())] = 0;
      // Clearing keeps the capacity, so the next round's push does not allocate.
      l.dirty.clear();
    }
  }
}
BENCHMARK(BM_Baseline_ReplaceWith32DirtyLists);

// Retaining and releasing one entity that already has `range(0)` holders: the cost must not grow
// with the number of holders.
void BM_RetainReleaseWithHolders(benchmark::State& state) {
  Contexts contexts;
  TeenPattiEntity* e = contexts.teenPatti.CreateEntity();
  // Holders are identified by address, so each int is just a distinct address and its value is not
  // used. With an argument of 32 there are 33: elements 1 to 32 hold throughout, and element 0 is
  // the one measured. The vector must not be resized while they are held.
  std::vector<int> holders(static_cast<std::size_t>(state.range(0)) + 1);
  for (std::size_t k = 1; k < holders.size(); ++k)
    e->Retain(&holders[k]);
  AllocationProbe probe(state);
  for (auto _ : state) {
    e->Retain(&holders[0]);
    e->Release(&holders[0]);
  }
  // Gives back the holds taken in the setup while both the addresses and the entity still exist.
  for (std::size_t k = 1; k < holders.size(); ++k)
    e->Release(&holders[k]);
}
// Comparing the three times shows whether the cost depends on the number of holders; they should
// stay level.
BENCHMARK(BM_RetainReleaseWithHolders)->Arg(1)->Arg(32)->Arg(256);

// ---- iterate a group, reading a component ----------------------------------------------------

void BM_IterateGroupRead1000(benchmark::State& state) {
  Contexts contexts;
  for (int i = 0; i < 1000; ++i)
    contexts.teenPatti.CreateEntity()->AddPlayerChips(i);
  ecs::Group& group = contexts.teenPatti.GetGroup(TeenPattiMatcher::PlayerChips());
  AllocationProbe probe(state);
  for (auto _ : state) {
    std::int64_t sum = 0;
    // The group hands out base pointers. The cast is valid because the group belongs to the
    // teenPatti context, whose entities are TeenPattiEntity. Each round sums 0 to 999, which is
    // 499,500.
    for (ecs::Entity* e : group)
      sum += static_cast<TeenPattiEntity*>(e)->playerChips().value;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_IterateGroupRead1000);

// The same members and reads through the group's walk, which reads the component table directly.
void BM_GroupEachRead1000(benchmark::State& state) {
  Contexts contexts;
  for (int i = 0; i < 1000; ++i)
    contexts.teenPatti.CreateEntity()->AddPlayerChips(i);
  ecs::Group& group = contexts.teenPatti.GetGroup(TeenPattiMatcher::PlayerChips());
  AllocationProbe probe(state);
  for (auto _ : state) {
    std::int64_t sum = 0;
    // The lookup index and the component type are given separately and must name the same
    // component, because the index selects the table and the type says how to read it.
    group.Each<TeenPattiEntity, PlayerChipsComponent>(
        TeenPattiComponentsLookup::PlayerChips,
        [&sum](TeenPattiEntity&, const PlayerChipsComponent& c) { sum += c.value; });
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_GroupEachRead1000);

// The same read from 1,000 plain records laid out in one array.
void BM_Baseline_WalkArray1000(benchmark::State& state) {
  std::vector<PlainPlayer> players(1000);
  for (int i = 0; i < 1000; ++i)
    players[static_cast<std::size_t>(i)].chips = i;
  // Exposes the filled array, so the compiler cannot work out the sum in advance from the values
  // just written.
  benchmark::DoNotOptimize(players.data());
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (const PlainPlayer& p : players)
      sum += p.chips;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_Baseline_WalkArray1000);

// ---- one any-listener dispatch -------------------------------------------------------------------

struct BootListener final : IAnyRoomBootListener {
  std::int64_t sum = 0;
  void OnAnyRoomBoot(TeenPattiEntity*, std::int64_t value) override { sum += value; }
};

void BM_AnyListenerDispatch(benchmark::State& state) {
  Contexts contexts;
  AnyRoomBootEventSystem system(contexts);
  BootListener listener;
  // The listener sits on an entity of its own, apart from the room, so this measures hearing a
  // change made on a different entity.
  contexts.teenPatti.CreateEntity()->AddAnyRoomBootListener(&listener);
  TeenPattiEntity* room = contexts.teenPatti.CreateEntity();
  room->AddRoomBoot(0);
  // Called through the interface because a reactive system also has an Execute that takes the
  // collected entities, and declaring that one in a derived class hides the version without
  // arguments.
  ecs::IExecuteSystem& pass = system;
  // Handles the initial boot value before counting starts, so the first measured pass has just its
  // own change to deliver.
  pass.Execute();
  AllocationProbe probe(state);
  std::int64_t i = 0;
  for (auto _ : state) {
    room->ReplaceRoomBoot(++i);
    pass.Execute();
  }
  benchmark::DoNotOptimize(listener.sum);
  system.Deactivate();
}
BENCHMARK(BM_AnyListenerDispatch);

struct PlainBootListener {
  virtual ~PlainBootListener() = default;
  virtual void OnBoot(std::int64_t value) = 0;
};
struct PlainBootSum final : PlainBootListener {
  std::int64_t sum = 0;
  void OnBoot(std::int64_t value) override { sum += value; }
};

void BM_Baseline_ListenerCall(benchmark::State& state) {
  PlainBootSum sum;
  // Calling through base pointers held in a vector keeps the loop and the virtual call that any
  // dispatch has to pay for.
  std::vector<PlainBootListener*> listeners{&sum};
  std::int64_t boot = 0;
  std::int64_t i = 0;
  for (auto _ : state) {
    boot = ++i;
    for (PlainBootListener* l : listeners)
      l->OnBoot(boot);
  }
  benchmark::DoNotOptimize(sum.sum);
}
BENCHMARK(BM_Baseline_ListenerCall);

// ---- a table-like pass ---------------------------------------------------------------------------

// Stands in for the table's reactive systems: reads what it collected, and consumes one-shot events.
class WorkloadSystem final : public ecs::ReactiveSystem<TeenPattiEntity> {
 public:
  // Takes the matcher's first index as the component to test for, so the trigger must name at
  // least one; the triggers passed in below each name a single component.
  WorkloadSystem(Contexts& contexts, const ecs::Matcher& trigger, bool consume)
      : ReactiveSystem(contexts.teenPatti.CreateCollector(trigger)),
        index_(trigger.indices().front()),
        consume_(consume) {}
  std::int64_t seen = 0;

 protected:
  // An entity may have lost the component since it was collected. A player whose turn flag was
  // switched off, for example, is dropped here.
  bool Filter(TeenPattiEntity* e) override { return e->HasComponent(index_); }
  void Execute(std::vector<TeenPattiEntity*>& entities) override {
    for (TeenPattiEntity* e : entities) {
      seen += e->creationIndex();
      // Sets a flag instead of destroying at once, so systems later in the same pass can still use
      // the entity.
      if (consume_) e->isDestroy(true);
    }
  }

 private:
  int index_;
  bool consume_;
};

// One view per seat, registered on that player's own entity. Pass() changes the name and last
// action but neither the pack flag nor the picture, so those two registrations stay idle.
struct SeatView final : IPlayerNameListener,
                        IPlayerLastActionListener,
                        IPlayerPackListener,
                        IPlayerProfilePicListener {
  std::size_t text = 0;
  void OnPlayerName(TeenPattiEntity*, const std::string& v) override { text += v.size(); }
  void OnPlayerLastAction(TeenPattiEntity*, const std::string& v) override { text += v.size(); }
  void OnPlayerPack(TeenPattiEntity*) override { ++text; }
  void OnPlayerProfilePic(TeenPattiEntity*, const std::string& v) override { text += v.size(); }
};

// Folds each value it hears into one sum, so the work has a visible result. Strings add their
// length and flags add 0 or 1.
struct TableScreen final : IAnyRoomBootListener,
                           IAnyRoomLastBetListener,
                           IAnyRoomLastBlindListener,
                           IAnyRoomMaxBetListener,
                           IAnyRoomPotLimitListener,
                           IAnyGameStateListener,
                           IAnyResetGameListener,
                           IAnyGameOverListener,
                           IAnySlotListener,
                           IAnyPlayerSitOutListener,
                           IAnyLongVarListener {
  std::int64_t sum = 0;
  void OnAnyRoomBoot(TeenPattiEntity*, std::int64_t v) override { sum += v; }
  void OnAnyRoomLastBet(TeenPattiEntity*, std::int64_t v) override { sum += v; }
  void OnAnyRoomLastBlind(TeenPattiEntity*, bool v) override { sum += v; }
  void OnAnyRoomMaxBet(TeenPattiEntity*, std::int64_t v) override { sum += v; }
  void OnAnyRoomPotLimit(TeenPattiEntity*, std::int64_t v) override { sum += v; }
  void OnAnyGameState(TeenPattiEntity*, const std::string& v) override {
    sum += static_cast<std::int64_t>(v.size());
  }
  void OnAnyResetGame(TeenPattiEntity*) override { ++sum; }
  void OnAnyGameOver(TeenPattiEntity*) override { ++sum; }
  void OnAnySlot(TeenPattiEntity*, int v) override { sum += v; }
  void OnAnyPlayerSitOut(TeenPattiEntity*) override { ++sum; }
  void OnAnyLongVar(NetworkEntity* e, const std::string&, std::int64_t v) override {
    sum += v;
    e->isDestroy(true);  // the lobby's way of consuming a named value
  }
};

// A whole table in one object: the constructor builds the pipeline, listeners, room and five
// players, and Pass() then plays one round on them. Entities keep addresses of screen_ and views_,
// so the object must stay where it was built.
class TableWorkload {
 public:
  TableWorkload() {
    using M = TeenPattiMatcher;
    // Several of these, such as DealerImage, Winner and SideShowPlayer, are not written by Pass(),
    // so the figure includes the cost of systems that find nothing to do.
    const ecs::Matcher* triggers[] = {&M::RoomLastBet(),
                                      &M::RoomPotAmount(),
                                      &M::GameState(),
                                      &M::RoomLastBlind(),
                                      &M::Time(),
                                      &M::HandId(),
                                      &M::RoomBoot(),
                                      &M::RoomMaxBet(),
                                      &M::RoomPotLimit(),
                                      &M::DealerImage(),
                                      &M::PlayerChips(),
                                      &M::PlayerLastAction(),
                                      &M::PlayerTurn(),
                                      &M::PlayerTurnCount(),
                                      &M::PlayerCards(),
                                      &M::PlayerName(),
                                      &M::PlayerActive(),
                                      &M::PlayerSeen(),
                                      &M::PlayerPack(),
                                      &M::Slot(),
                                      &M::Winner(),
                                      &M::LastWinningAmount(),
                                      &M::ResetGame(),
                                      &M::SelectedBet(),
                                      &M::SideShowPlayer(),
                                      &M::PlayerSitOut(),
                                      &M::GameOver(),
                                      &M::StartCountDown(),
                                      &M::PlayerBetCommand(),
                                      &M::CardShowCommand()};
    for (const ecs::Matcher* t : triggers) {
      // Compared by address, which relies on each matcher accessor returning the same object on
      // every call. Both commands need a consumer, or their entities would pile up with each pass.
      const bool consumes = t == &M::PlayerBetCommand() || t == &M::CardShowCommand();
      pipeline_.Add<WorkloadSystem>(contexts_, *t, consumes);
    }
    // Order matters: the event systems come after the workload systems, and DestroySystem comes
    // last so that entities flagged earlier in the pass can still be read and heard.
    pipeline_.Add<TeenPattiEventSystems>(contexts_);
    pipeline_.Add<NetworkEventSystems>(contexts_);
    pipeline_.Add<AdsEventSystems>(contexts_);
    pipeline_.Add<DestroySystem>(contexts_);

    TeenPattiContext& t = contexts_.teenPatti;
    t.CreateEntity()->AddAnyRoomBootListener(&screen_);
    t.CreateEntity()->AddAnyRoomLastBetListener(&screen_);
    t.CreateEntity()->AddAnyRoomLastBlindListener(&screen_);
    t.CreateEntity()->AddAnyRoomMaxBetListener(&screen_);
    t.CreateEntity()->AddAnyRoomPotLimitListener(&screen_);
    t.CreateEntity()->AddAnyGameStateListener(&screen_);
    t.CreateEntity()->AddAnyResetGameListener(&screen_);
    t.CreateEntity()->AddAnyGameOverListener(&screen_);
    t.CreateEntity()->AddAnySlotListener(&screen_);
    t.CreateEntity()->AddAnyPlayerSitOutListener(&screen_);
    contexts_.network.CreateEntity()->AddAnyLongVarListener(&screen_);

    // Setting the flag on the context comes first, because roomEntity() looks up the entity that
    // carries it.
    t.isRoom(true);
    room_ = t.roomEntity();
    // Boot, maximum bet and pot limit are set once here and not changed by Pass(), so they cause
    // no dispatch after the warm-up. The other room values are replaced each round.
    room_->AddRoomBoot(100)
        .AddRoomMaxBet(12800)
        .AddRoomPotLimit(102400)
        .AddRoomLastBet(100)
        .AddRoomPotAmount(0)
        .AddRoomLastBlind(true)
        .AddGameState("Running")
        .AddTime(0)
        .AddHandId(1);
    // Last action and turn count are not added here. The first Pass() supplies them through
    // Replace, which therefore has to accept a component that is not there yet.
    for (int i = 0; i < 5; ++i) {
      TeenPattiEntity* p = t.CreateEntity();
      p->isPlayer(true)
          .AddPlayerId(std::to_string(1000 + i))
          .AddPlayerChips(5000)
          .AddPlayerCards("")
          .AddLastWinningAmount(0)
          .AddSlot(i)
          .AddPlayerName("Player " + std::to_string(i));
      p->AddPlayerNameListener(&views_[i])
          .AddPlayerLastActionListener(&views_[i])
          .AddPlayerPackListener(&views_[i])
          .AddPlayerProfilePicListener(&views_[i]);
      players_[i] = p;
    }
    t.SetSelectedBet(100);
    for (int i = 0; i < 200; ++i)
      Pass();  // grow every pool, buffer and list to its steady size
  }

  // Runs before any member is destroyed. Deactivating first stops the collectors from gathering
  // more, so clearing them afterwards leaves them empty.
  ~TableWorkload() {
    pipeline_.DeactivateReactiveSystems();
    pipeline_.ClearReactiveSystems();
  }

  // About 60 component changes, then one pipeline pass.
  void Pass() {
    ++round_;
    const std::int64_t r = round_;
    // Remainders make values vary and repeat. Round 201 gives a last bet of 105, a pot of 2,010,
    // blind false, time 21 and hand 4. The game state is written again with the same text, so an
    // unchanged value also goes through Replace.
    room_->ReplaceRoomLastBet(100 + r % 7)
        .ReplaceRoomPotAmount(r * 10)
        .ReplaceRoomLastBlind(r % 2 == 0)
        .ReplaceGameState("Running")
        .ReplaceTime(static_cast<int>(r % 30))
        .ReplaceHandId(r / 50);
    for (int i = 0; i < 5; ++i) {
      TeenPattiEntity* p = players_[i];
      // In round 201 each player gets 4,999 chips, "Chaal", turn count 3 and seen true, and the
      // turn goes to player 1 because 201 % 5 is 1.
      p->ReplacePlayerChips(static_cast<int>(5000 - r % 100))
          .ReplacePlayerLastAction(r % 2 ? "Chaal" : "Blind")
          .isPlayerTurn(static_cast<int>(r % 5) == i)
          .ReplacePlayerTurnCount(static_cast<int>(r % 9))
          .ReplacePlayerCards("SPADES ACE,HEARTS KING,CLUBS QUEEN")
          .isPlayerSeen(r % 3 == 0)
          .ReplaceSlot(i)
          .ReplaceLastWinningAmount(r % 11)
          .isPlayerActive(true)
          .ReplacePlayerName("Player");
    }
    TeenPattiContext& t = contexts_.teenPatti;
    // The first of four one-shot entities per pass. This one is flagged as it is created, the two
    // commands are flagged by their workload systems, and the named value is flagged by the
    // screen's listener.
    t.CreateEntity()->isResetGame(true).isDestroy(true);
    t.CreateEntity()->AddPlayerBetCommand("1002", 200);
    t.CreateEntity()->AddCardShowCommand("1003", 0);
    contexts_.network.CreateEntity()->AddLongVar("chips", r);
    pipeline_.Execute();
    // Cleanup has to follow Execute, so that its work starts after all the systems have run.
    pipeline_.Cleanup();
  }

  std::int64_t checksum() const { return screen_.sum; }
  // Counts both contexts, because three of a pass's one-shot entities live in teenPatti and one in
  // network.
  std::size_t entityCount() const { return contexts_.teenPatti.count() + contexts_.network.count(); }

 private:
  // Declared first and so destroyed last, since the pipeline's systems are built on these
  // contexts.
  Contexts contexts_;
  ecs::Feature pipeline_;
  TableScreen screen_;
  std::array<SeatView, 5> views_;
  // Borrowed pointers; the context owns the entities. They stay usable because nothing here flags
  // a player for destruction.
  std::array<TeenPattiEntity*, 5> players_{};
  TeenPattiEntity* room_ = nullptr;
  std::int64_t round_ = 0;
};

void BM_TableLikePass(benchmark::State& state) {
  TableWorkload workload;
  // Taken after the constructor's 200 warm-up passes, when one-shot entities should already be
  // coming and going in balance.
  const std::size_t entities = workload.entityCount();
  AllocationProbe probe(state);
  for (auto _ : state)
    workload.Pass();
  benchmark::DoNotOptimize(workload.checksum());
  state.counters["entities"] = static_cast<double>(entities);
  // A single entity left behind per pass would raise the count by 1,000 after 1,000 iterations.
  // Any difference fails the run, since a growing table would make the timing meaningless.
  if (workload.entityCount() != entities) state.SkipWithError("one-shot entities leaked from the pass");
}
BENCHMARK(BM_TableLikePass)->Unit(benchmark::kMicrosecond);

// The same writes into plain structs, with a virtual call for each change a listener would hear.
void BM_Baseline_TableLikePass(benchmark::State& state) {
  std::array<PlainPlayer, 5> players;
  struct Room {
    std::int64_t lastBet = 0, pot = 0, hand = 0;
    int time = 0;
    bool blind = false;
    std::string state;
  } room;
  PlainBootSum sink;
  PlainBootListener* listener = &sink;
  std::int64_t r = 0;
  for (auto _ : state) {
    ++r;
    room.lastBet = 100 + r % 7;
    room.pot = r * 10;
    room.blind = r % 2 == 0;
    room.state = "Running";
    room.time = static_cast<int>(r % 30);
    room.hand = r / 50;
    // The calls per round are 2 for the room, 3 for each of the 5 players and 1 at the end, 18 in
    // all.
    listener->OnBoot(room.lastBet);
    listener->OnBoot(room.blind);
    for (int i = 0; i < 5; ++i) {
      PlainPlayer& p = players[i];
      p.chips = static_cast<int>(5000 - r % 100);
      p.lastAction = r % 2 ? "Chaal" : "Blind";
      p.turn = static_cast<int>(r % 5) == i;
      p.turnCount = static_cast<int>(r % 9);
      // At 34 characters this is the longest text written. The string keeps its buffer after the
      // first round, so later rounds copy characters without allocating.
      p.cards = "SPADES ACE,HEARTS KING,CLUBS QUEEN";
      p.seen = r % 3 == 0;
      p.slot = i;
      p.lastWin = r % 11;
      p.active = true;
      p.name = "Player";
      listener->OnBoot(p.chips);
      listener->OnBoot(static_cast<std::int64_t>(p.lastAction.size()));
      listener->OnBoot(p.slot);
    }
    listener->OnBoot(r);
    benchmark::DoNotOptimize(players.data());
  }
  benchmark::DoNotOptimize(sink.sum);
}
BENCHMARK(BM_Baseline_TableLikePass)->Unit(benchmark::kMicrosecond);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
