#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// What a suspended routine waits for before its next step.
struct Wait {
  enum class Kind { Frame, Seconds, RealSeconds, Until };
  Kind kind = Kind::Frame;
  float seconds = 0;
  std::function<bool()> condition;
};

// A stepwise routine written as a C++ coroutine:
//   Routine Blink(Image& img) { for (;;) { img.enabled = !img.enabled; co_await WaitSeconds(0.5f); } }
// The first step runs at once when the routine is started; later steps run in the update step.
class Routine {
 public:
  struct promise_type {
    Wait wait;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  Handle GetHandle() const { return handle_; }
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

struct WaitAwaiter {
  Wait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};

// Awaitables for routines.
inline WaitAwaiter NextFrame() {
  return {Wait{Wait::Kind::Frame, 0, {}}};
}
inline WaitAwaiter WaitSeconds(float s) {
  return {Wait{Wait::Kind::Seconds, s, {}}};
}
inline WaitAwaiter WaitRealSeconds(float s) {
  return {Wait{Wait::Kind::RealSeconds, s, {}}};
}
inline WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {Wait{Wait::Kind::Until, 0, std::move(condition)}};
}

// Names a running routine or delayed call; 0 names none. Stopping a finished one does nothing.
using RoutineHandle = std::uint64_t;

}  // namespace engine
