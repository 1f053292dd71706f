/*
 * Hands work from other threads to the frame thread through three static queues. The execute
 * methods append under a queue's lock, and Update and LateUpdate drain the queues on the live
 * instance. Since the queues are static, actions queued while there is no dispatcher wait until
 * one runs.
 */
#include "client/core/MainThreadDispatcher.h"

#include <memory>
#include <stdexcept>

#include "client/core/AppEngine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

MainThreadDispatcher* MainThreadDispatcher::instance = nullptr;
MainThreadDispatcher::Queue MainThreadDispatcher::actionQueuesUpdateFunc;
MainThreadDispatcher::Queue MainThreadDispatcher::actionQueuesLateUpdateFunc;
MainThreadDispatcher::Queue MainThreadDispatcher::actionQueuesFixedUpdateFunc;

void MainThreadDispatcher::init(bool visible) {
  engine::Engine* engine = AppEngine::Get();
  // Repeated calls are harmless: a live dispatcher is kept, and none is made without an engine or
  // while it is quitting.
  if (instance != nullptr || engine == nullptr || engine->Quitting()) return;
  engine::Object& object = engine->CreateObject("MainThreadExecuter");
  if (!visible) object.SetHiddenFromTree(true);
  engine->KeepAcrossLoads(object);
  instance = &object.AddComponent<MainThreadDispatcher>();
}

void MainThreadDispatcher::Enqueue(Queue& queue, std::function<void()> action) {
  // Rejected here, in the caller, rather than failing later when the queue is drained.
  if (!action) throw std::invalid_argument("action");
  std::lock_guard<std::mutex> hold(queue.lock);
  queue.actions.push_back(std::move(action));
  // Cleared under the lock, after the append, so that the flag and the list change together.
  queue.noActionQueueToExecute.store(false, std::memory_order_release);
}

void MainThreadDispatcher::executeInUpdate(std::function<void()> action) {
  Enqueue(actionQueuesUpdateFunc, std::move(action));
}
void MainThreadDispatcher::executeInLateUpdate(std::function<void()> action) {
  Enqueue(actionQueuesLateUpdateFunc, std::move(action));
}
void MainThreadDispatcher::executeInFixedUpdate(std::function<void()> action) {
  Enqueue(actionQueuesFixedUpdateFunc, std::move(action));
}

void MainThreadDispatcher::executeCoroutine(engine::Routine routine) {
  if (instance == nullptr) return;
  // std::function needs a copyable callable, so the routine is shared by pointer and moved out
  // when the action runs.
  auto held = std::make_shared<engine::Routine>(std::move(routine));
  executeInUpdate([held] {
    // Tested again, because the dispatcher may have gone between queueing and running.
    if (instance != nullptr) instance->StartRoutine(std::move(*held));
  });
}

// Reads only the flags, so it takes no lock.
bool MainThreadDispatcher::HasQueuedWork() {
  for (const Queue* queue :
       {&actionQueuesUpdateFunc, &actionQueuesLateUpdateFunc, &actionQueuesFixedUpdateFunc}) {
    if (!queue->noActionQueueToExecute.load(std::memory_order_acquire)) return true;
  }
  return false;
}

void MainThreadDispatcher::Drain(Queue& queue, std::vector<std::function<void()>>& copied) {
  // Spares an idle frame the lock; an action appended just after this test is picked up by the
  // next drain.
  if (queue.noActionQueueToExecute.load(std::memory_order_acquire)) return;
  // Must be empty before the swap, which gives this vector's contents to the queue; leftovers
  // would be run again. The swap also lets both vectors reuse their storage.
  copied.clear();
  {
    std::lock_guard<std::mutex> hold(queue.lock);
    copied.swap(queue.actions);
    // Set while the lock is still held: done later, it could hide an action appended in between.
    queue.noActionQueueToExecute.store(true, std::memory_order_release);
  }
  for (auto& action : copied) {
    // One failing action must not cost the others queued with it.
    try {
      action();
    } catch (const std::exception& e) {
      engine::Log::Error("A queued frame-thread action failed: {}", e.what());
    }
  }
  // Frees what the actions captured now instead of at the next drain.
  copied.clear();
}

void MainThreadDispatcher::Awake() {
  GetEngine().KeepAcrossLoads(GetObject());
}

void MainThreadDispatcher::Update() {
  Drain(actionQueuesUpdateFunc, actionCopiedQueueUpdateFunc);
  // Drained second, so an action that the update queue's work puts here still runs in this frame.
  Drain(actionQueuesFixedUpdateFunc, actionCopiedQueueFixedUpdateFunc);
}

void MainThreadDispatcher::LateUpdate() {
  Drain(actionQueuesLateUpdateFunc, actionCopiedQueueLateUpdateFunc);
}

void MainThreadDispatcher::OnDisable() {
  // Another dispatcher may be the registered one, so only the own registration is cleared; init
  // can then make a new one.
  if (instance == this) instance = nullptr;
}

void MainThreadDispatcher::OnDestroy() {
  if (instance == this) instance = nullptr;
}
