#pragma once
// Platform-internal: turns the set of touching pairs of each step into Enter, Stay and
// Leave events, and remembers pairs dropped on purpose so they vanish without a Leave.

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "platform/physics/physics_types.h"

namespace platform::physics {

// (a, b) packed with a in the high half, so sorting keys sorts by (a, b).
using PairKey = std::uint64_t;
constexpr PairKey pairKey(ColliderId a, ColliderId b) {
  return (static_cast<PairKey>(a) << 32) | b;
}

class ContactTracker {
 public:
  // touching: this step's touching pairs, trigger side first (any order, duplicates
  // allowed; it is consumed). Appends Leave, then Enter, then Stay, each sorted by (a, b).
  void advance(std::vector<PairKey>& touching, std::vector<ContactEvent>& out);

  // The pairs vanish without a Leave, and events already computed for them are refused.
  void dropCollider(ColliderId id);
  void dropPair(ColliderId a, ColliderId b);
  // True if the event involves something dropped since the last advance.
  bool isDropped(const ContactEvent& e) const;

  std::size_t activeCount() const { return active_.size(); }

 private:
  static PairKey unordered(ColliderId a, ColliderId b) {
    return a < b ? pairKey(a, b) : pairKey(b, a);
  }
  bool dropped(PairKey key) const;

  std::vector<PairKey> active_;  // sorted
  std::unordered_set<ColliderId> droppedColliders_;
  std::unordered_set<PairKey> droppedPairs_;
  std::vector<ContactEvent> entered_, stayed_;  // scratch, kept to avoid allocating per step
};

}  // namespace platform::physics
