#pragma once
// Owns every started routine of a run and resumes them once per frame, after the frame
// update. Routines resume in the order they were started. Each routine is owned by one
// component (an opaque 64-bit owner id) and may carry a name.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/routine.h"

namespace platform {

class RoutineScheduler {
 public:
  using ErrorSink = std::function<void(const std::string&)>;

  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  void setErrorSink(ErrorSink sink) { errors_ = std::move(sink); }
  // The frame and game time that waits started from now on are measured from.
  void setNow(std::uint64_t frame, double time) {
    clock_.frame = frame;
    clock_.time = time;
  }

  // Starts `routine` for `owner` and runs it at once up to its first wait.
  RoutineHandle start(std::uint64_t owner, Routine routine, std::string_view name = {});
  bool isRunning(RoutineHandle h) const;
  void stop(RoutineHandle h);
  void stopAll(std::uint64_t owner);
  void stopNamed(std::uint64_t owner, std::string_view name);
  void stopEverything();
  // Resumes every routine whose wait is over (phase "timed routines" of the frame).
  void resumeDue();

  std::size_t liveCount() const { return live_; }
  std::size_t ownerCount(std::uint64_t owner) const;

  // Used by the awaitables.
  // False when `target` has already ended (the caller then goes on without waiting).
  bool waitRoutine(std::uint32_t slot, RoutineHandle target);
  RoutineHandle startChild(std::uint32_t parentSlot, Routine child);
  void fail(std::uint32_t slot, std::exception_ptr error);

 private:
  struct Slot {
    Routine::Handle handle;
    std::uint64_t owner = 0;
    std::uint32_t generation = 1;
    std::uint32_t name = 0;      // interned; 0 = unnamed
    std::uint32_t orderPos = 0;  // its entry in order_
    bool live = false;
  };

  std::uint32_t allocate();
  void resume(Routine::Handle h);
  void finish(std::uint32_t slot);
  void requestStop(std::uint32_t slot);
  std::uint32_t intern(std::string_view name);
  std::uint32_t findName(std::string_view name) const;
  void compactOrder();

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<std::uint32_t> retired_;  // ended, still listed in order_
  // Start order. The resume pass reads only this list and the coroutine frames; an
  // ended routine's entry is null until compaction.
  std::vector<Routine::Handle> order_;
  std::unordered_map<std::uint64_t, std::uint32_t> perOwner_;
  std::unordered_map<std::string, std::uint32_t> names_;
  RoutineClock clock_;
  std::size_t live_ = 0;
  std::size_t dead_ = 0;
  std::size_t routineWaiters_ = 0;
  bool finishedDuringPass_ = false;
  ErrorSink errors_;
};

}  // namespace platform
