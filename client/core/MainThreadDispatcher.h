#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

// Runs work handed over from other threads on the frame thread. One hidden instance lives for the
// whole run. Each queue is locked only to append, or to copy and empty it; the copied actions run
// outside the lock, in the order they took it. Actions queued while they run wait for the next frame.
class MainThreadDispatcher final : public engine::Component {
 public:
  // The live dispatcher, or none.
  static MainThreadDispatcher* instance;

  // Makes the dispatcher on an object named "MainThreadExecuter" when there is none and the
  // application runs; `visible` false hides the object from the tree.
  static void init(bool visible);

  // Callable from any thread. A missing action is an argument error ("action") and queues nothing.
  static void executeInUpdate(std::function<void()> action);
  static void executeInLateUpdate(std::function<void()> action);
  // The engine has no fixed-time step of its own; this queue runs in the update step, after the update queue.
  static void executeInFixedUpdate(std::function<void()> action);
  // Starts `routine` on the dispatcher object during a coming update step, when the dispatcher exists.
  static void executeCoroutine(engine::Routine routine);
  // Callable from any thread: some action waits for the next frame.
  static bool HasQueuedWork();

 protected:
  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Queue {
    std::mutex lock;
    std::vector<std::function<void()>> actions;
    std::atomic<bool> noActionQueueToExecute{true};
  };
  static Queue actionQueuesUpdateFunc;
  static Queue actionQueuesLateUpdateFunc;
  static Queue actionQueuesFixedUpdateFunc;
  static void Enqueue(Queue& queue, std::function<void()> action);
  static void Drain(Queue& queue, std::vector<std::function<void()>>& copied);

  std::vector<std::function<void()>> actionCopiedQueueUpdateFunc;
  std::vector<std::function<void()>> actionCopiedQueueLateUpdateFunc;
  std::vector<std::function<void()>> actionCopiedQueueFixedUpdateFunc;
};
