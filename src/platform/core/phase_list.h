#pragma once
// Platform-internal: the components one per-frame hook is called on, in creation order.
//
// A component is on the list while it could be called: started, enabled and on an active
// object. A pass reads each member when it reaches it, so a component switched off by an
// earlier one in the same pass is skipped and one switched back on further along the order
// is called, exactly as a walk over every component checking its flags would do; the walk
// itself costs only the members. Leaving marks the entry (the pass in progress and the
// order stay as they are); the marks are swept once they make up half the list.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/component.h"

namespace platform {

class PhaseList {
 public:
  void join(Component& c, std::uint64_t serial) {
    const auto at = find(serial);
    if (at != entries_.end() && at->serial == serial) {
      if (!at->component) --holes_;
      at->component = &c;
      return;
    }
    const auto index = static_cast<std::size_t>(at - entries_.begin());
    entries_.insert(at, Entry{serial, &c});
    // The entry under the pass moved one place on.
    if (running_ && index <= cursor_) ++cursor_;
  }

  void leave(std::uint64_t serial) {
    const auto at = find(serial);
    if (at == entries_.end() || at->serial != serial || !at->component) return;
    at->component = nullptr;
    ++holes_;
  }

  // Calls `call` on every member, in creation order; members may join and leave meanwhile.
  template <class F>
  void run(F&& call) {
    running_ = true;
    for (cursor_ = 0; cursor_ < entries_.size(); ++cursor_)
      if (Component* c = entries_[cursor_].component) call(*c);
    running_ = false;
  }

  // Outside a pass.
  void sweep() {
    if (holes_ * 2 <= entries_.size()) return;
    std::erase_if(entries_, [](const Entry& e) { return e.component == nullptr; });
    holes_ = 0;
  }

  std::size_t size() const { return entries_.size() - holes_; }

 private:
  struct Entry {
    std::uint64_t serial;
    Component* component;  // null: left
  };
  std::vector<Entry>::iterator find(std::uint64_t serial) {
    // A newly started component is nearly always the newest.
    if (entries_.empty() || entries_.back().serial < serial) return entries_.end();
    return std::lower_bound(entries_.begin(), entries_.end(), serial,
                            [](const Entry& e, std::uint64_t s) { return e.serial < s; });
  }

  std::vector<Entry> entries_;
  std::size_t holes_ = 0;
  std::size_t cursor_ = 0;
  bool running_ = false;
};

}  // namespace platform
