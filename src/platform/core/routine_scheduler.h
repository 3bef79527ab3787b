#pragma once
// Owns every started routine of a run and resumes them once per frame, after the frame
// update. Routines resume in the order they were started. Each routine is owned by one
// component (an opaque 64-bit owner id) and may carry a name.
//
// A frame costs what is due, not what waits: a suspended routine is filed by the frame it
// may wake in, and a seconds wait then by the game time it needs; a routine waiting for
// another is listed with that one and released when it ends; each owner's routines are
// listed together, for stopping. Frame and game time only move forward.
//
// The due routines of a frame resume in start order. A routine released during the pass
// (the routine it waited for ended) resumes in the same pass when it comes later in start
// order than the one that ran, and in a further pass otherwise, as often as that repeats.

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
  static constexpr std::uint32_t kNoSlot = ~std::uint32_t{0};

  // A routine as the queues name it: the start number tells a reused slot apart.
  struct Entry {
    std::uint64_t order;  // start order
    Routine::Handle handle;
    std::uint32_t slot;
  };
  struct FrameEntry {
    double time;  // the game time a seconds wait needs; minus infinity for a frame wait
    Entry entry;
  };
  // A run of byFrame_ whose waits may end in the same frame.
  struct FrameSegment {
    std::uint64_t frame;
    std::size_t end;  // one past its last entry; it begins where the one before ends
    bool inStartOrder;
  };
  struct TimeEntry {
    double time;
    Entry entry;
  };
  struct Slot {
    Routine::Handle handle;
    std::uint64_t owner = 0;
    std::uint64_t order = 0;
    std::uint32_t generation = 1;
    std::uint32_t name = 0;  // interned; 0 = unnamed
    std::uint32_t ownerPrev = kNoSlot;
    std::uint32_t ownerNext = kNoSlot;
    bool live = false;
  };
  struct OwnerList {
    std::uint32_t first = kNoSlot;
    std::uint32_t last = kNoSlot;
    std::size_t count = 0;
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  std::uint32_t allocate();
  void resume(Routine::Handle h);
  // Files a routine that has just suspended under the wait it set.
  void file(Routine::Handle h);
  void finish(std::uint32_t slot);
  void requestStop(std::uint32_t slot);
  // Marks a routine waiting for one that ended as due, in this pass or a later one.
  void release(const Entry& waiter);
  bool current(const Entry& e) const { return liveOrder_[e.slot] == e.order; }
  Entry entryOf(std::uint32_t slot) const {
    return Entry{liveOrder_[slot], slots_[slot].handle, slot};
  }
  // Stops the routines `matches` picks among the owner's, in start order, also those that
  // the stopping itself starts.
  template <class Match>
  void stopOwned(std::uint64_t owner, Match matches);
  void unlinkOwner(std::uint32_t slot);
  std::uint32_t intern(std::string_view name);
  std::uint32_t findName(std::string_view name) const;
  // The pass's next routine in start order; false when it has none left.
  bool nextInPass(Entry& out);
  // Drops the entries of ended routines once they make up most of the time queue.
  void pruneTimeQueue();

  std::vector<Slot> slots_;
  // By slot: the live routine's start order, 0 for a free slot. The pass reads only this,
  // its own entries and the coroutine frames.
  std::vector<std::uint64_t> liveOrder_;
  std::vector<std::uint32_t> freeSlots_;
  std::uint64_t nextOrder_ = 1;
  // Every suspended frame or seconds wait in the order it was set, which is the order of the
  // frames they may wake in (a wait always wakes in the frame after it was set); from
  // byFrameHead_ on, the rest has gone to a pass or to byTime_.
  std::vector<FrameEntry> byFrame_;
  std::size_t byFrameHead_ = 0;
  std::vector<FrameSegment> frameSegments_;
  // Seconds waits whose frame has come, as a min-heap by the game time they need.
  std::vector<TimeEntry> byTime_;
  // Routine waits released outside a pass, for the next one.
  std::vector<Entry> released_;
  // The pass under way takes, in start order, from three lists: the frame waits that are
  // over, byFrame_[frameAt_, frameEnd_) as filed (in start order as a rule: routines that
  // keep waiting a frame are filed as the pass resumes them); the other due routines, sorted;
  // and those released into the pass meanwhile (a min-heap). It leaves some for the next.
  std::size_t frameAt_ = 0;
  std::size_t frameEnd_ = 0;
  std::vector<Entry> due_;
  std::size_t dueAt_ = 0;
  std::vector<Entry> joined_;
  std::vector<Entry> nextPass_;
  bool inPass_ = false;
  std::uint64_t passCursor_ = 0;  // start order of the routine the pass resumed last
  std::uint64_t passEnd_ = 0;     // routines started from here on wait for the next pass
  // By slot: the routines waiting for that slot's routine to end.
  std::unordered_map<std::uint32_t, std::vector<Entry>> waiters_;
  std::unordered_map<std::uint64_t, OwnerList> perOwner_;
  std::unordered_map<std::string, std::uint32_t, KeyHash, std::equal_to<>> names_;
  RoutineClock clock_;
  std::size_t live_ = 0;
  ErrorSink errors_;
};

}  // namespace platform
