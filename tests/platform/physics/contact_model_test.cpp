// Random scenes checked against a plain model of the documented contact rules: spheres on
// a grid, moved, disabled, removed, re-added, re-tagged and ignored at random (fixed seed).

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "physics_test_support.h"

namespace platform::physics {
namespace {

using namespace testing;

// RandomScene applies each random change both to a real PhysicsWorld and to ContactModel, which
// recomputes every pair by brute force. After a few changes both are stepped and their event lists
// must match exactly, order included. The model must also forget active pairs at the same moments
// as the world: at once when a collider is disabled or removed or a pair is ignored, and with a
// Leave at the next step otherwise. The second test instead runs two identically seeded scenes
// against each other to check that results repeat.
struct ModelCollider {
  Vec3 position;
  float radius;
  bool trigger;
  std::uint64_t body;
  bool enabled = true;
};

// Radii whose sums never fall on a grid distance, so no pair sits exactly on the boundary.
constexpr float kTriggerRadius = 0.55f;
constexpr float kBodyRadius = 0.3f;
// Grid distances squared are whole multiples of 0.0625. The reach of two triggers, 1.1, squares to
// 19.36 of those and trigger plus body, 0.85, to 11.56, so rounding cannot make the world and the
// model disagree about touching. Changing a radius or the grid means checking this again.
constexpr float kGrid = 0.25f;

class ContactModel {
 public:
  std::map<ColliderId, ModelCollider> colliders;
  std::set<std::pair<ColliderId, ColliderId>> ignored;  // (low, high)
  std::set<std::pair<ColliderId, ColliderId>> active;   // oriented (a, b)

  // Erasing from the active set without emitting anything is what makes the drop silent; if the
  // pair touches again later, step reports Enter.
  void dropCollider(ColliderId id) {
    std::erase_if(active, [id](const auto& p) { return p.first == id || p.second == id; });
  }
  // Active pairs are stored trigger first, and the caller does not know which side that is, so
  // both orders are erased.
  void dropPair(ColliderId x, ColliderId y) {
    active.erase({x, y});
    active.erase({y, x});
  }

  // Three separate passes give Leave, Enter, Stay, and the ordered sets sort each group by pair.
  // An id's trigger flag never changes, so a pair keeps its orientation and can be looked up from
  // one step to the next.
  Events step() {
    std::set<std::pair<ColliderId, ColliderId>> now;
    for (auto i = colliders.begin(); i != colliders.end(); ++i) {
      for (auto j = std::next(i); j != colliders.end(); ++j) {
        if (reports(i->first, i->second, j->first, j->second)) now.insert(orient(i, j));
      }
    }
    Events out;
    for (const auto& p : active) {
      if (!now.count(p)) out.push_back(leave(p.first, p.second));
    }
    for (const auto& p : now) {
      if (!active.count(p)) out.push_back(enter(p.first, p.second));
    }
    for (const auto& p : now) {
      if (active.count(p)) out.push_back(stay(p.first, p.second));
    }
    // Must come after the comparisons; earlier, every current pair would look like a Stay.
    active = now;
    return out;
  }

 private:
  template <typename It>
  static std::pair<ColliderId, ColliderId> orient(It i, It j) {
    // A lone trigger goes first; when both are triggers, the lower id does.
    const bool iFirst =
        i->second.trigger != j->second.trigger ? i->second.trigger : i->first < j->first;
    return iFirst ? std::pair{i->first, j->first} : std::pair{j->first, i->first};
  }
  // Static pairs, parts of one body and ignored pairs are ruled out before the distance counts.
  // The ignored set is keyed low id first, so the lookup has to sort the ids.
  bool reports(ColliderId ix, const ModelCollider& x, ColliderId iy, const ModelCollider& y) const {
    if (!x.enabled || !y.enabled) return false;
    if (!x.trigger && !y.trigger) return false;
    if (x.body == 0 && y.body == 0) return false;
    if (x.body != 0 && x.body == y.body) return false;
    if (ignored.count({std::min(ix, iy), std::max(ix, iy)})) return false;
    return distance(x.position, y.position) <= x.radius + y.radius;
  }
};

class RandomScene {
 public:
  explicit RandomScene(std::uint32_t seed) : rng_(seed) {}

  Vec3 gridPoint() {
    std::uniform_int_distribution<int> cell(-12, 12);
    // Braces evaluate left to right, so x is drawn before z and a seed gives the same points
    // everywhere the distribution behaves the same.
    return {cell(rng_) * kGrid, 0, cell(rng_) * kGrid};
  }
  int roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  ColliderId add(bool trigger, std::uint64_t body) {
    ModelCollider m{gridPoint(), trigger ? kTriggerRadius : kBodyRadius, trigger, body};
    const ColliderId id = world.add(sphere(m.radius, trigger, body, body), at(m.position));
    model.colliders[id] = m;
    return id;
  }
  // Needs at least one collider, since roll cannot draw from an empty range. Removal in mutate is
  // followed by an add, so the count stays constant.
  ColliderId pick() {
    auto it = model.colliders.begin();
    std::advance(it, roll(static_cast<int>(model.colliders.size())));
    return it->first;
  }

  void mutate() {
    const ColliderId id = pick();
    ModelCollider& m = model.colliders[id];
    // Toggling, replacing, re-tagging and ignoring each get one roll in ten; the other six move
    // the collider, which keeps pairs forming and parting.
    switch (roll(10)) {
      case 0:
        m.enabled = !m.enabled;
        world.setEnabled(id, m.enabled);
        if (!m.enabled) model.dropCollider(id);
        break;
      case 1: {
        // Copied out first, because erasing the map entry ends the life of the object m refers to.
        const bool trigger = m.trigger;
        const std::uint64_t body = m.body;
        world.remove(id);
        model.dropCollider(id);
        model.colliders.erase(id);
        add(trigger, body);
        break;
      }
      case 2: {
        // Re-tag: lose the body, gain one, or join another collider's body.
        const std::uint64_t body = roll(3) == 0 ? 0 : static_cast<std::uint64_t>(1 + roll(6));
        // No active pair is dropped here: if the new body disqualifies one, the model's next step
        // gives a Leave, as the world must.
        m.body = body;
        world.setBodyObject(id, body);
        break;
      }
      case 3: {
        const ColliderId other = pick();
        if (other == id) break;
        const auto key = std::pair{std::min(id, other), std::max(id, other)};
        // Toggles the pair. Only ignoring drops it from the active set; lifting the ignore lets
        // the next step find it anew as an Enter.
        const bool ignore = !model.ignored.count(key);
        world.setIgnoreCollision(id, other, ignore);
        if (ignore) {
          model.ignored.insert(key);
          model.dropPair(id, other);
        } else {
          model.ignored.erase(key);
        }
        break;
      }
      default:
        m.position = gridPoint();
        world.setPose(id, at(m.position));
        break;
    }
  }

  PhysicsWorld world;
  ContactModel model;

 private:
  std::mt19937 rng_;
};

TEST(ContactModelTest, RandomScenesMatchTheRules) {
  for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
    RandomScene scene(seed);
    EventLog log;
    // Triggers 0, 3, 6 and 9 get bodies 1, 4, 7 and 10 and the rest are static. Re-tagging draws
    // from 1 to 6, so colliders can come to share a body.
    for (int i = 0; i < 10; ++i) scene.add(true, i % 3 == 0 ? 1 + i : 0);
    for (int i = 0; i < 8; ++i) scene.add(false, 20 + i);
    for (int i = 0; i < 4; ++i) scene.add(false, 0);
    for (int step = 0; step < 60; ++step) {
      for (int k = 0; k < 6; ++k) scene.mutate();
      // Fatal, because one mismatch leaves the two histories out of step and later differences
      // would say nothing new.
      ASSERT_EQ(log.step(scene.world), scene.model.step()) << "seed " << seed << " step " << step;
    }
  }
}

// Two worlds fed the same calls give the same events and the same every-hit ray order.
TEST(ContactModelTest, SameCallsGiveSameResults) {
  RandomScene first(7), second(7);
  EventLog logFirst, logSecond;
  for (RandomScene* s : {&first, &second}) {
    for (int i = 0; i < 30; ++i) s->add(i % 2 == 0, i % 3 == 0 ? 0 : 1 + i);
  }
  for (int step = 0; step < 30; ++step) {
    for (int k = 0; k < 5; ++k) {
      // Picks go through the model's ids, so the scenes stay in step only if both worlds also hand
      // out the same ids.
      first.mutate();
      second.mutate();
    }
    ASSERT_EQ(logFirst.step(first.world), logSecond.step(second.world));
    // The ray crosses the whole grid, which spans -3 to 3. Equal spheres can share a cell and be
    // hit at the same distance, so the order of such ties must repeat too.
    const auto hitsFirst = first.world.raycastAll({-5, 0, 0.01f}, {1, 0, 0}, 10, kAllLayers);
    const auto hitsSecond = second.world.raycastAll({-5, 0, 0.01f}, {1, 0, 0}, 10, kAllLayers);
    ASSERT_EQ(hitsFirst.size(), hitsSecond.size());
    for (std::size_t i = 0; i < hitsFirst.size(); ++i) {
      EXPECT_EQ(hitsFirst[i].collider, hitsSecond[i].collider);
      // Compared exactly, without tolerance: the same calls must give the same floats.
      EXPECT_EQ(hitsFirst[i].distance, hitsSecond[i].distance);
    }
  }
}

}  // namespace
}  // namespace platform::physics
