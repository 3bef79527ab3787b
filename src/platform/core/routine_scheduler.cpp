#include "platform/core/routine_scheduler.h"

#include <algorithm>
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

RoutineScheduler::RoutineScheduler() {
  slots_.reserve(256);
  order_.reserve(256);
}

RoutineScheduler::~RoutineScheduler() { stopEverything(); }

std::uint32_t RoutineScheduler::allocate() {
  if (!freeSlots_.empty()) {
    const std::uint32_t s = freeSlots_.back();
    freeSlots_.pop_back();
    return s;
  }
  slots_.emplace_back();
  return static_cast<std::uint32_t>(slots_.size() - 1);
}

std::uint32_t RoutineScheduler::intern(std::string_view name) {
  if (name.empty()) return 0;
  auto [it, inserted] =
      names_.emplace(std::string(name), static_cast<std::uint32_t>(names_.size() + 1));
  return it->second;
}

std::uint32_t RoutineScheduler::findName(std::string_view name) const {
  auto it = names_.find(std::string(name));
  return it == names_.end() ? 0 : it->second;
}

RoutineHandle RoutineScheduler::start(std::uint64_t owner, Routine routine, std::string_view name) {
  if (!routine) return {};
  const std::uint32_t idx = allocate();
  Slot& s = slots_[idx];
  s.handle = routine.release();
  s.handle.promise().scheduler = this;
  s.handle.promise().clock = &clock_;
  s.handle.promise().slot = idx;
  s.owner = owner;
  s.name = intern(name);
  s.live = true;
  s.orderPos = static_cast<std::uint32_t>(order_.size());
  ++live_;
  ++perOwner_[owner];
  order_.push_back(s.handle);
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

void RoutineScheduler::resume(Routine::Handle h) {
  // The frame stays valid while it runs: a stop asked for meanwhile is deferred.
  auto& p = h.promise();
  // The wait it suspends in is set by its awaiter; a routine resumed from a routine wait
  // was marked running by the pass that found it due.
  p.onStack = true;
  h.resume();
  p.onStack = false;
  if (h.done() || p.stopRequested) finish(p.slot);
}

void RoutineScheduler::finish(std::uint32_t idx) {
  Slot& s = slots_[idx];
  if (!s.live) return;
  const Routine::Handle h = s.handle;
  if (h.promise().wait == RoutineWait::Routine) --routineWaiters_;
  s.handle = {};
  s.live = false;
  order_[s.orderPos] = {};
  ++s.generation;
  if (s.generation == 0) s.generation = 1;
  --live_;
  auto it = perOwner_.find(s.owner);
  if (it != perOwner_.end() && --it->second == 0) perOwner_.erase(it);
  // The slot is reused only after the start order has forgotten it.
  ++dead_;
  retired_.push_back(idx);
  finishedDuringPass_ = true;
  // Destroying the frame runs the routine's local destructors; they may stop others.
  h.destroy();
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
  return it == perOwner_.end() ? 0 : it->second;
}

void RoutineScheduler::stopAll(std::uint64_t owner) {
  if (ownerCount(owner) == 0) return;
  for (std::size_t i = 0; i < order_.size(); ++i) {
    if (!order_[i]) continue;
    const std::uint32_t idx = order_[i].promise().slot;
    if (slots_[idx].owner == owner) requestStop(idx);
  }
}

void RoutineScheduler::stopNamed(std::uint64_t owner, std::string_view name) {
  const std::uint32_t id = findName(name);
  if (id == 0 || ownerCount(owner) == 0) return;
  for (std::size_t i = 0; i < order_.size(); ++i) {
    if (!order_[i]) continue;
    const std::uint32_t idx = order_[i].promise().slot;
    if (slots_[idx].owner == owner && slots_[idx].name == id) requestStop(idx);
  }
}

void RoutineScheduler::stopEverything() {
  for (std::size_t i = 0; i < order_.size(); ++i)
    if (order_[i]) requestStop(order_[i].promise().slot);
  compactOrder();
}

bool RoutineScheduler::waitRoutine(std::uint32_t slot, RoutineHandle target) {
  if (!isRunning(target)) return false;
  auto& p = slots_[slot].handle.promise();
  p.wait = RoutineWait::Routine;
  p.awaited = target;
  ++routineWaiters_;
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

void RoutineScheduler::resumeDue() {
  const std::uint64_t frame = clock_.frame;
  const double time = clock_.time;
  do {
    finishedDuringPass_ = false;
    const std::size_t n = order_.size();
    for (std::size_t i = 0; i < n; ++i) {
      // The frames are scattered over the heap: fetch a few ahead so the due checks do
      // not wait on memory one routine at a time.
      if (i + kPrefetchAhead < n && order_[i + kPrefetchAhead])
        __builtin_prefetch(order_[i + kPrefetchAhead].address());
      const Routine::Handle h = order_[i];
      if (!h) continue;
      auto& p = h.promise();
      if (p.onStack) continue;
      bool due = false;
      switch (p.wait) {
        case RoutineWait::Seconds:
          due = frame >= p.wakeFrame && time + kTimeSlack >= p.wakeTime;
          break;
        case RoutineWait::Frame:
          due = frame >= p.wakeFrame;
          break;
        case RoutineWait::Routine:
          due = !isRunning(p.awaited);
          if (due) {
            --routineWaiters_;
            p.wait = RoutineWait::Running;
          }
          break;
        case RoutineWait::Running:
          break;
      }
      if (due) resume(h);
    }
    // A routine that ended may release others waiting for it earlier in the order.
  } while (finishedDuringPass_ && routineWaiters_ > 0);
  compactOrder();
}

void RoutineScheduler::compactOrder() {
  if (dead_ == 0) return;
  std::size_t kept = 0;
  for (const Routine::Handle h : order_) {
    if (!h) continue;
    slots_[h.promise().slot].orderPos = static_cast<std::uint32_t>(kept);
    order_[kept++] = h;
  }
  order_.resize(kept);
  freeSlots_.insert(freeSlots_.end(), retired_.begin(), retired_.end());
  retired_.clear();
  dead_ = 0;
}

}  // namespace platform
