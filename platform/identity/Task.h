#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/identity/TaskError.h"
#include "platform/identity/fwd.h"

namespace platform::identity {

enum class TaskStatus { Pending, Completed, Faulted, Canceled };

// The result of an asynchronous identity operation. It finishes once: completed with a value, faulted
// with errors, or cancelled. Continuations added before it finishes run on the thread that finishes it
// (a worker thread of the SDK); ContinueWithOnFrameThread posts them to the frame thread instead. A
// continuation added after it finished runs at once (or is posted at once). Copies share one state.
template <typename T>
class Task {
 public:
  using Continuation = std::function<void(const Task<T>&)>;

  Task() : state(std::make_shared<State>()) {}

  TaskStatus Status() const {
    std::lock_guard guard(state->lock);
    return state->status;
  }
  bool IsCompleted() const { return Status() != TaskStatus::Pending; }
  bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Completed; }
  bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
  bool IsCanceled() const { return Status() == TaskStatus::Canceled; }

  // The value of a task that completed successfully; throws std::logic_error otherwise.
  const T& Result() const {
    std::lock_guard guard(state->lock);
    if (state->status != TaskStatus::Completed) throw std::logic_error("the task has no result");
    return *state->result;
  }
  std::vector<TaskError> Errors() const {
    std::lock_guard guard(state->lock);
    return state->errors;
  }
  // Every error with its nested errors, outermost first.
  std::vector<TaskError> FlattenedErrors() const {
    std::vector<TaskError> all;
    for (const auto& error : Errors()) {
      for (auto& flat : error.Flatten())
        all.push_back(std::move(flat));
    }
    return all;
  }
  // The first error's code, or None.
  AuthError ErrorCode() const {
    std::lock_guard guard(state->lock);
    return state->errors.empty() ? AuthError::None : state->errors.front().code;
  }

  // Blocks until the task finishes or the time runs out; true if it finished. For tests and tools: the
  // frame thread must never wait.
  bool Wait(std::chrono::milliseconds timeout) const {
    std::unique_lock guard(state->lock);
    return state->done.wait_for(guard, timeout, [&] { return state->status != TaskStatus::Pending; });
  }

  void ContinueWith(Continuation continuation) const { Add(std::move(continuation), nullptr); }
  void ContinueWith(FramePost post, Continuation continuation) const {
    Add(std::move(continuation), std::move(post));
  }
  // Posts the continuation through the frame hook of the app the task belongs to.
  void ContinueWithOnFrameThread(Continuation continuation) const {
    FramePost post;
    {
      std::lock_guard guard(state->lock);
      post = state->framePost;
    }
    Add(std::move(continuation), std::move(post));
  }

 private:
  friend class TaskCompletionSource<T>;

  struct State {
    std::mutex lock;
    std::condition_variable done;
    TaskStatus status = TaskStatus::Pending;
    std::optional<T> result;
    std::vector<TaskError> errors;
    std::vector<std::pair<Continuation, FramePost>> continuations;
    FramePost framePost;
  };

  explicit Task(std::shared_ptr<State> state) : state(std::move(state)) {}

  void Add(Continuation continuation, FramePost post) const {
    {
      std::lock_guard guard(state->lock);
      if (state->status == TaskStatus::Pending) {
        state->continuations.emplace_back(std::move(continuation), std::move(post));
        return;
      }
    }
    Run(*this, continuation, post);
  }

  static void Run(const Task<T>& task, const Continuation& continuation, const FramePost& post) {
    if (!continuation) return;
    if (post) {
      post([task, continuation] { continuation(task); });
    } else {
      continuation(task);
    }
  }

  std::shared_ptr<State> state;
};

// The producing side of a Task.
template <typename T>
class TaskCompletionSource {
 public:
  explicit TaskCompletionSource(FramePost framePost = nullptr)
      : state(std::make_shared<typename Task<T>::State>()) {
    state->framePost = std::move(framePost);
  }

  Task<T> GetTask() const { return Task<T>(state); }

  // Each returns false if the task had already finished.
  bool SetResult(T value) {
    return Finish([&](auto& s) {
      s.status = TaskStatus::Completed;
      s.result = std::move(value);
    });
  }
  bool SetError(TaskError error) {
    return Finish([&](auto& s) {
      s.status = TaskStatus::Faulted;
      s.errors.push_back(std::move(error));
    });
  }
  bool SetError(AuthError code, std::string message) {
    return SetError(TaskError{code, std::move(message), {}});
  }
  bool SetCanceled() {
    return Finish([](auto& s) { s.status = TaskStatus::Canceled; });
  }

 private:
  template <typename Apply>
  bool Finish(Apply apply) {
    std::vector<std::pair<typename Task<T>::Continuation, FramePost>> continuations;
    {
      std::lock_guard guard(state->lock);
      if (state->status != TaskStatus::Pending) return false;
      apply(*state);
      continuations.swap(state->continuations);
    }
    state->done.notify_all();
    const Task<T> task(state);
    for (const auto& [continuation, post] : continuations)
      Task<T>::Run(task, continuation, post);
    return true;
  }

  std::shared_ptr<typename Task<T>::State> state;
};

}  // namespace platform::identity
