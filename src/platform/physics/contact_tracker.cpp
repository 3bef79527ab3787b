/*
 * Keeps the last step's touching pairs sorted and compares them with this step's in one linear
 * pass. Drops made between two advances wait in two sets, which isDropped consults for events
 * already computed and the next advance applies and clears.
 */
#include "platform/physics/contact_tracker.h"

#include <algorithm>

namespace platform::physics {

namespace {
ColliderId first(PairKey k) { return static_cast<ColliderId>(k >> 32); }
ColliderId second(PairKey k) { return static_cast<ColliderId>(k & 0xffffffffu); }
}  // namespace

bool ContactTracker::dropped(PairKey key) const {
  const ColliderId a = first(key), b = second(key);
  return droppedColliders_.count(a) != 0 || droppedColliders_.count(b) != 0 ||
         droppedPairs_.count(unordered(a, b)) != 0;
}

bool ContactTracker::isDropped(const ContactEvent& e) const {
  if (droppedColliders_.empty() && droppedPairs_.empty()) return false;
  return dropped(pairKey(e.a, e.b));
}

void ContactTracker::dropCollider(ColliderId id) { droppedColliders_.insert(id); }

void ContactTracker::dropPair(ColliderId a, ColliderId b) { droppedPairs_.insert(unordered(a, b)); }

void ContactTracker::advance(std::vector<PairKey>& touching, std::vector<ContactEvent>& out) {
  if (!droppedColliders_.empty() || !droppedPairs_.empty()) {
    // Dropped pairs leave the old set before the merge, so they give no Leave; one that still
    // touches comes back as Enter.
    std::erase_if(active_, [this](PairKey k) { return dropped(k); });
    droppedColliders_.clear();
    droppedPairs_.clear();
  }
  std::sort(touching.begin(), touching.end());
  touching.erase(std::unique(touching.begin(), touching.end()), touching.end());

  // One sorted merge yields all three kinds in (a, b) order; Leave events go straight out,
  // Enter and Stay wait for their turn.
  entered_.clear();
  stayed_.clear();
  auto was = active_.begin();
  auto now = touching.begin();
  while (was != active_.end() || now != touching.end()) {
    // With {(1,2), (1,3)} before and {(1,3), (1,4)} now, (1,2) leaves, (1,3) stays and (1,4)
    // enters. The end tests come first, since an end iterator cannot be read.
    if (now == touching.end() || (was != active_.end() && *was < *now)) {
      out.push_back({ContactKind::Leave, first(*was), second(*was)});
      ++was;
    } else if (was == active_.end() || *now < *was) {
      entered_.push_back({ContactKind::Enter, first(*now), second(*now)});
      ++now;
    } else {
      stayed_.push_back({ContactKind::Stay, first(*now), second(*now)});
      ++was;
      ++now;
    }
  }
  out.insert(out.end(), entered_.begin(), entered_.end());
  out.insert(out.end(), stayed_.begin(), stayed_.end());
  // The caller's vector receives the old set, so both buffers keep their capacity.
  active_.swap(touching);
}

}  // namespace platform::physics
