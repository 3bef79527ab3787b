#include "platform/core/routine_scheduler.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace platform {

namespace {
// Fixed frame clocks accumulate 1/60 s in steps that are not exact in binary; a wait of
// 2 s must still end in the frame at 2 s and not one frame later.
constexpr double kTimeSlack = 1e-7;
constexpr std::size_t kPrefetchAhead = 8;
}  // namespace

void Routine::promise_type::unhandled_exception() {
  if (scheduler) scheduler->fail(slot, std::current_exception());
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  auto& p = parent.promise();
  started = p.scheduler->startChild(p.slot, std::move(child));
  return p.scheduler->waitRoutine(p.slot, started);
}

bool WaitRoutine::await_suspend(Routine::Handle h) const {
  return h.promise().scheduler->waitRoutine(h.promise().slot, target);
}

RoutineScheduler::RoutineScheduler() { slots_.reserve(256); }

RoutineScheduler::~RoutineScheduler() { stopEverything(); }

namespace {
// The standard heap functions keep the largest on top; these put the earliest there. Equal
// wake times come out in start order, as the pass wants them.
struct LaterTime {
  template <class T>
  bool operator()(const T& a, const T& b) const {
    return a.time != b.time ? a.time > b.time : a.entry.order > b.entry.order;
  }
};
struct LaterStart {
  template <class T>
  bool operator()(const T& a, const T& b) const {
    return a.order > b.order;
  }
};
struct EarlierStart {
  template <class T>
  bool operator()(const T& a, const T& b) const {
    return a.order < b.order;
  }
};
}  // namespace

std::uint32_t RoutineScheduler::allocate() {
  if (!freeSlots_.empty()) {
    const std::uint32_t s = freeSlots_.back();
    freeSlots_.pop_back();
    return s;
  }
  slots_.emplace_back();
  liveOrder_.push_back(0);
  return static_cast<std::uint32_t>(slots_.size() - 1);
}

std::uint32_t RoutineScheduler::intern(std::string_view name) {
  if (name.empty()) return 0;
  if (auto it = names_.find(name); it != names_.end()) return it->second;
  const auto id = static_cast<std::uint32_t>(names_.size() + 1);
  names_.emplace(std::string(name), id);
  return id;
}

std::uint32_t RoutineScheduler::findName(std::string_view name) const {
  auto it = names_.find(name);
  return it == names_.end() ? 0 : it->second;
}

RoutineHandle RoutineScheduler::start(std::uint64_t owner, Routine routine, std::string_view name) {
  if (!routine) return {};
  const std::uint32_t idx = allocate();
  const std::uint32_t nameId = intern(name);
  Slot& s = slots_[idx];
  s.handle = routine.release();
  s.handle.promise().scheduler = this;
  s.handle.promise().clock = &clock_;
  s.handle.promise().slot = idx;
  s.owner = owner;
  s.order = nextOrder_++;
  liveOrder_[idx] = s.order;
  s.name = nameId;
  s.live = true;
  OwnerList& list = perOwner_[owner];
  s.ownerPrev = list.last;
  s.ownerNext = kNoSlot;
  if (list.last != kNoSlot)
    slots_[list.last].ownerNext = idx;
  else
    list.first = idx;
  list.last = idx;
  ++list.count;
  ++live_;
  const RoutineHandle handle{idx, s.generation};
  resume(s.handle);
  return handle;
}

RoutineHandle RoutineScheduler::startChild(std::uint32_t parentSlot, Routine child) {
  return start(slots_[parentSlot].owner, std::move(child));
}

bool RoutineScheduler::isRunning(RoutineHandle h) const {
  return h.valid() && h.index < slots_.size() && slots_[h.index].generation == h.generation &&
         slots_[h.index].live;
}

inline void RoutineScheduler::file(Routine::Handle h) {
  const auto& p = h.promise();
  // Routine waits were listed with their routine as they began; a routine suspended on
  // anything else is never resumed.
  double time = -std::numeric_limits<double>::infinity();
  if (p.wait == RoutineWait::Seconds)
    time = p.wakeTime;
  else if (p.wait != RoutineWait::Frame)
    return;
  const std::uint64_t order = liveOrder_[p.slot];
  if (frameSegments_.empty() || frameSegments_.back().frame != p.wakeFrame)
    frameSegments_.push_back(FrameSegment{p.wakeFrame, byFrame_.size(), true});
  else if (order < byFrame_.back().entry.order)
    frameSegments_.back().inStartOrder = false;
  byFrame_.push_back(FrameEntry{time, Entry{order, h, p.slot}});
  ++frameSegments_.back().end;
}

inline void RoutineScheduler::resume(Routine::Handle h) {
  // The frame stays valid while it runs: a stop asked for meanwhile is deferred.
  auto& p = h.promise();
  // The wait it suspends in is set by its awaiter; a routine resumed from a routine wait
  // was marked running by the pass that found it due.
  p.onStack = true;
  h.resume();
  p.onStack = false;
  if (h.done() || p.stopRequested) {
    finish(p.slot);
    return;
  }
  file(h);
}

void RoutineScheduler::unlinkOwner(std::uint32_t idx) {
  Slot& s = slots_[idx];
  auto it = perOwner_.find(s.owner);
  if (it == perOwner_.end()) return;
  OwnerList& list = it->second;
  if (s.ownerPrev != kNoSlot)
    slots_[s.ownerPrev].ownerNext = s.ownerNext;
  else
    list.first = s.ownerNext;
  if (s.ownerNext != kNoSlot)
    slots_[s.ownerNext].ownerPrev = s.ownerPrev;
  else
    list.last = s.ownerPrev;
  s.ownerPrev = s.ownerNext = kNoSlot;
  if (--list.count == 0) perOwner_.erase(it);
}

void RoutineScheduler::finish(std::uint32_t idx) {
  Slot& s = slots_[idx];
  if (!s.live) return;
  Routine::Handle h = s.handle;  // libc++ 13's destroy() is not const
  const RoutineHandle ended{idx, s.generation};
  s.handle = {};
  s.live = false;
  liveOrder_[idx] = 0;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;
  --live_;
  unlinkOwner(idx);
  // Entries still queued for this slot no longer match its start order once it is reused.
  freeSlots_.push_back(idx);
  if (auto it = waiters_.find(idx); it != waiters_.end()) {
    const std::vector<Entry> waiters = std::move(it->second);
    waiters_.erase(it);
    for (const Entry& w : waiters) {
      if (!current(w)) continue;
      const auto& p = slots_[w.slot].handle.promise();
      if (p.wait == RoutineWait::Routine && p.awaited == ended) release(w);
    }
  }
  // Destroying the frame runs the routine's local destructors; they may stop others.
  h.destroy();
}

void RoutineScheduler::release(const Entry& waiter) {
  if (!inPass_) {
    released_.push_back(waiter);
  } else if (waiter.order > passCursor_ && waiter.order < passEnd_) {
    // Later in start order than the routine that ran: this pass still reaches it.
    joined_.push_back(waiter);
    std::push_heap(joined_.begin(), joined_.end(), LaterStart{});
  } else {
    nextPass_.push_back(waiter);
  }
}

void RoutineScheduler::requestStop(std::uint32_t idx) {
  Slot& s = slots_[idx];
  if (!s.live) return;
  if (s.handle.promise().onStack) {
    // It is running (or is the parent of the routine that is): end it at its next wait.
    s.handle.promise().stopRequested = true;
    return;
  }
  finish(idx);
}

void RoutineScheduler::stop(RoutineHandle h) {
  if (isRunning(h)) requestStop(h.index);
}

std::size_t RoutineScheduler::ownerCount(std::uint64_t owner) const {
  auto it = perOwner_.find(owner);
  return it == perOwner_.end() ? 0 : it->second.count;
}

template <class Match>
void RoutineScheduler::stopOwned(std::uint64_t owner, Match matches) {
  std::vector<RoutineHandle> batch;
  std::uint64_t seen = 0;  // start order up to which the owner's routines were looked at
  for (;;) {
    auto it = perOwner_.find(owner);
    if (it == perOwner_.end()) return;
    batch.clear();
    std::uint64_t last = seen;
    for (std::uint32_t i = it->second.first; i != kNoSlot; i = slots_[i].ownerNext) {
      const Slot& s = slots_[i];
      if (s.order <= seen) continue;
      last = s.order;
      if (matches(s)) batch.push_back(RoutineHandle{i, s.generation});
    }
    if (batch.empty()) return;
    seen = last;
    for (const RoutineHandle& h : batch)
      if (isRunning(h)) requestStop(h.index);
  }
}

void RoutineScheduler::stopAll(std::uint64_t owner) {
  stopOwned(owner, [](const Slot&) { return true; });
}

void RoutineScheduler::stopNamed(std::uint64_t owner, std::string_view name) {
  const std::uint32_t id = findName(name);
  if (id == 0) return;
  stopOwned(owner, [id](const Slot& s) { return s.name == id; });
}

void RoutineScheduler::stopEverything() {
  std::vector<std::pair<std::uint64_t, RoutineHandle>> batch;
  std::uint64_t seen = 0;
  for (;;) {
    batch.clear();
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].live && slots_[i].order > seen)
        batch.emplace_back(slots_[i].order, RoutineHandle{i, slots_[i].generation});
    if (batch.empty()) break;
    std::sort(batch.begin(), batch.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    seen = batch.back().first;
    for (const auto& [order, h] : batch)
      if (isRunning(h)) requestStop(h.index);
  }
  // Inside a pass the queues are being read: what is left in them is passed over.
  if (live_ == 0 && !inPass_) {
    byFrame_.clear();
    byFrameHead_ = 0;
    frameSegments_.clear();
    byTime_.clear();
    released_.clear();
  }
}

bool RoutineScheduler::waitRoutine(std::uint32_t slot, RoutineHandle target) {
  if (!isRunning(target)) return false;
  auto& p = slots_[slot].handle.promise();
  p.wait = RoutineWait::Routine;
  p.awaited = target;
  waiters_[target.index].push_back(entryOf(slot));
  return true;
}

void RoutineScheduler::fail(std::uint32_t slot, std::exception_ptr error) {
  std::string what = "unknown error";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  slots_[slot].handle.promise().stopRequested = true;
  if (errors_) errors_("Routine ended by an error: " + what);
}

inline bool RoutineScheduler::nextInPass(Entry& out) {
  // A seconds wait whose frame has come but whose time has not moves to the time queue.
  const double now = clock_.time + kTimeSlack;
  while (frameAt_ < frameEnd_ && byFrame_[frameAt_].time > now) {
    const FrameEntry& f = byFrame_[frameAt_++];
    byTime_.push_back(TimeEntry{f.time, f.entry});
    std::push_heap(byTime_.begin(), byTime_.end(), LaterTime{});
  }
  // The frames lie all over the heap: ask for the next few early, so that the pass does not
  // wait on memory one routine at a time.
  if (frameAt_ + kPrefetchAhead < frameEnd_)
    __builtin_prefetch(byFrame_[frameAt_ + kPrefetchAhead].entry.handle.address());
  const Entry* next = nullptr;
  int from = 0;
  if (frameAt_ < frameEnd_) {
    next = &byFrame_[frameAt_].entry;
    from = 1;
  }
  if (dueAt_ < due_.size() && (!next || due_[dueAt_].order < next->order)) {
    next = &due_[dueAt_];
    from = 2;
  }
  if (!joined_.empty() && (!next || joined_.front().order < next->order)) {
    next = &joined_.front();
    from = 3;
  }
  if (!next) return false;
  out = *next;
  switch (from) {
    case 1:
      ++frameAt_;
      break;
    case 2:
      ++dueAt_;
      break;
    default:
      std::pop_heap(joined_.begin(), joined_.end(), LaterStart{});
      joined_.pop_back();
  }
  return true;
}

void RoutineScheduler::resumeDue() {
  if (inPass_) return;
  const std::uint64_t frame = clock_.frame;
  const double now = clock_.time + kTimeSlack;
  frameAt_ = byFrameHead_;
  frameEnd_ = frameAt_;
  bool inStartOrder = true;
  std::size_t segments = 0;
  for (; segments < frameSegments_.size() && frameSegments_[segments].frame <= frame; ++segments) {
    const FrameSegment& g = frameSegments_[segments];
    inStartOrder = inStartOrder && g.inStartOrder &&
                   (frameEnd_ == frameAt_ ||
                    byFrame_[frameEnd_ - 1].entry.order < byFrame_[frameEnd_].entry.order);
    frameEnd_ = g.end;
  }
  frameSegments_.erase(frameSegments_.begin(),
                       frameSegments_.begin() + static_cast<std::ptrdiff_t>(segments));
  // The buffers stay where they are, so that a frame like the last allocates nothing.
  due_.assign(released_.begin(), released_.end());
  released_.clear();
  while (!byTime_.empty() && now >= byTime_.front().time) {
    std::pop_heap(byTime_.begin(), byTime_.end(), LaterTime{});
    due_.push_back(byTime_.back().entry);
    byTime_.pop_back();
  }
  if (!inStartOrder) {
    for (std::size_t i = frameAt_; i < frameEnd_; ++i) {
      const FrameEntry& f = byFrame_[i];
      if (now >= f.time) {
        due_.push_back(f.entry);
      } else {
        byTime_.push_back(TimeEntry{f.time, f.entry});
        std::push_heap(byTime_.begin(), byTime_.end(), LaterTime{});
      }
    }
    frameAt_ = frameEnd_;
  }

  inPass_ = true;
  for (;;) {
    if (!std::is_sorted(due_.begin(), due_.end(), EarlierStart{}))
      std::sort(due_.begin(), due_.end(), EarlierStart{});
    dueAt_ = 0;
    passCursor_ = 0;
    passEnd_ = nextOrder_;
    for (;;) {
      Entry e;
      if (joined_.empty() && dueAt_ == due_.size()) {
        // Nothing but frame waits left, as in most frames.
        if (frameAt_ == frameEnd_) break;
        const FrameEntry& f = byFrame_[frameAt_++];
        if (f.time > now) {
          byTime_.push_back(TimeEntry{f.time, f.entry});
          std::push_heap(byTime_.begin(), byTime_.end(), LaterTime{});
          continue;
        }
        e = f.entry;
        if (frameAt_ + kPrefetchAhead < frameEnd_)
          __builtin_prefetch(byFrame_[frameAt_ + kPrefetchAhead].entry.handle.address());
      } else if (!nextInPass(e)) {
        break;
      }
      if (!current(e)) continue;
      auto& p = e.handle.promise();
      if (p.onStack) continue;
      passCursor_ = e.order;
      // A routine wait is over: the routine it waited for has ended.
      if (p.wait == RoutineWait::Routine) p.wait = RoutineWait::Running;
      resume(e.handle);
    }
    if (nextPass_.empty()) break;
    due_.assign(nextPass_.begin(), nextPass_.end());
    nextPass_.clear();
  }
  inPass_ = false;
  // What the pass filed went after frameEnd_.
  byFrameHead_ = frameEnd_;
  if (byFrameHead_ == byFrame_.size()) {
    byFrame_.clear();
    byFrameHead_ = 0;
  } else if (byFrameHead_ * 2 > byFrame_.size()) {
    byFrame_.erase(byFrame_.begin(), byFrame_.begin() + static_cast<std::ptrdiff_t>(byFrameHead_));
    for (FrameSegment& g : frameSegments_) g.end -= byFrameHead_;
    byFrameHead_ = 0;
  }
  pruneTimeQueue();
}

void RoutineScheduler::pruneTimeQueue() {
  // Every entry that still counts belongs to a different live routine.
  if (byTime_.size() <= 2 * live_ + 64) return;
  std::erase_if(byTime_, [this](const TimeEntry& t) { return !current(t.entry); });
  std::make_heap(byTime_.begin(), byTime_.end(), LaterTime{});
}

}  // namespace platform
