#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   Routine MyComponent::waitForMenu() {
//     co_await seconds(2);      // game time; frozen while the time scale is 0
//     co_await nextFrame();
//     co_await otherRoutine();  // starts it and waits until it has ended
//     ...
//   }
//   startRoutine(waitForMenu());                 // runs at once up to its first wait
//   startRoutine("LoseTime", LoseTime());        // named, so it can be stopped by name
//
// The scheduler owns every started routine. Stopping one destroys its frame; a routine
// ends with its object's deactivation or destruction and so never touches a destroyed
// object. Resumption always goes through the scheduler (never a chain of symmetric
// transfers), so long chains of routines do not grow the stack.

#include <cstdint>
#include <exception>
#include <utility>

#include "platform/core/coroutine.h"

namespace platform {

class RoutineScheduler;

// Names a started routine; reads as ended once the routine has finished or was stopped.
struct RoutineHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0: never started
  bool valid() const { return generation != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// What a suspended routine waits for. It lives in the coroutine frame, so the common
// waits (seconds, next frame) are set inline without a call into the scheduler.
enum class RoutineWait : std::uint8_t { Running, Seconds, Frame, Routine };

// The scheduler's clock, read by the waits as they suspend.
struct RoutineClock {
  std::uint64_t frame = 0;
  double time = 0;
};

class Routine {
 public:
  struct promise_type {
    // The waits below set these inline as the routine suspends; the scheduler files the
    // routine in its wake queues when the resume that suspended it returns.
    RoutineWait wait = RoutineWait::Running;
    bool onStack = false;        // resume() of this routine has not returned yet
    bool stopRequested = false;  // end it at its next wait
    std::uint32_t slot = 0;
    std::uint64_t wakeFrame = 0;          // the earliest frame it may resume in
    const RoutineClock* clock = nullptr;  // the scheduler's, which does not move while it runs
    RoutineScheduler* scheduler = nullptr;
    double wakeTime = 0;    // seconds waits: the game time to reach
    RoutineHandle awaited;  // routine waits

    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  // Hands the coroutine to its new owner (the scheduler).
  Handle release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return static_cast<bool>(h_); }

  // `co_await child()` inside another routine: start the child for the same component
  // and wait until it has ended.
  struct ChildAwaiter;
  ChildAwaiter operator co_await() &&;

 private:
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

struct Routine::ChildAwaiter {
  Routine child;
  RoutineHandle started;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}
};
inline Routine::ChildAwaiter Routine::operator co_await() && {
  return ChildAwaiter{std::move(*this), {}};
}

// Waits that a routine can co_await.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = RoutineWait::Seconds;
    p.wakeTime = p.clock->time + static_cast<double>(seconds);
    // Even a wait of zero seconds lasts until the next frame.
    p.wakeFrame = p.clock->frame + 1;
  }
  void await_resume() const noexcept {}
};
struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = RoutineWait::Frame;
    p.wakeFrame = p.clock->frame + 1;
  }
  void await_resume() const noexcept {}
};
struct WaitRoutine {
  RoutineHandle target;
  bool await_ready() const noexcept { return !target.valid(); }
  bool await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

inline WaitSeconds seconds(float s) { return WaitSeconds{s}; }
inline WaitNextFrame nextFrame() { return {}; }
inline WaitRoutine operator co_await(RoutineHandle h) { return WaitRoutine{h}; }

}  // namespace platform
