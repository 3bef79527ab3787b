// Scene objects: handles, finding, hierarchy, transforms and copies of templates.

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "test_support.h"

using namespace platform;
using namespace testing_support;

namespace {

// Each test builds its own Engine, makes objects in it and reads the results back through handles,
// lookups or transforms, so nothing carries over between tests. Destruction takes effect only when
// a frame is run, which is why tests that destroy something call runFrame before checking that it
// is gone. Pointer is the component hung on those objects. Its fields hold a reference to an
// object, a reference to another component and a plain number, the three cases that copying a
// template has to treat differently.
class Pointer : public Component {
 public:
  ObjectRef target;
  Ref<Pointer> peer;
  int value = 0;
  // Describing the fields is what lets the copy test find their values again on an instance made
  // from a template.
  static void describe(ClassBuilder<Pointer>& c) {
    c.field("target", &Pointer::target)
        .field("peer", &Pointer::peer)
        .field("value", &Pointer::value);
  }
};

// Compares each axis within 0.0001, because positions that pass through a 90 degree rotation pick
// up float rounding.
void expectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

TEST(Objects, HandlesReadEmptyOnceDestroyedEvenWhenTheSlotIsReused) {
  Engine e;
  GameObject& a = e.createObject("A");
  auto* p = a.addComponent<Pointer>();
  ObjectRef ra = a.ref();
  Ref<Pointer> rp = p->refAs<Pointer>();
  e.destroy(a);
  EXPECT_TRUE(ra);  // still there until the end of the frame
  e.runFrame(kFrame);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rp);
  // Made after the frame has freed A's slot. The index check below proves that the slot really is
  // reused; without it, the old handles could read empty merely because nothing had taken their
  // place.
  GameObject& b = e.createObject("B");
  b.addComponent<Pointer>();
  EXPECT_EQ(b.ref().index(), ra.index());  // same slot...
  EXPECT_FALSE(ra);                        // ...but the old handle stays empty
  EXPECT_FALSE(rp);
  EXPECT_FALSE(ObjectRef{});
}

TEST(Objects, FindByTagAndNameSeeActiveObjectsOnly) {
  Engine e;
  GameObject& p1 = e.createObject("Player");
  p1.setTag("Player");
  GameObject& parent = e.createObject("Group");
  GameObject& item = e.createObject("Item", &parent);
  item.setTag("Ammo");
  GameObject& item2 = e.createObject("Item2");
  item2.setTag("Ammo");
  EXPECT_EQ(e.findWithTag("Player"), &p1);
  EXPECT_EQ(e.countActiveWithTag("Ammo"), 2u);
  // Hides item without touching its own flag: lookups by tag or name go by the state of the whole
  // parent chain.
  parent.setActive(false);
  EXPECT_EQ(e.findAllWithTag("Ammo"), std::vector<GameObject*>{&item2});
  EXPECT_EQ(e.find("Item"), nullptr);
  EXPECT_EQ(e.findPath("/Group/Item"), &item);  // paths find inactive objects too
  item2.setTag("Food");
  // Zero although item still carries the tag, because its parent is off and item2 has just left
  // the tag.
  EXPECT_EQ(e.countActiveWithTag("Ammo"), 0u);
  EXPECT_EQ(e.findWithTag("Food"), &item2);
  EXPECT_EQ(e.find("Player"), &p1);
  EXPECT_EQ(e.findWithTag("Nothing"), nullptr);
}

TEST(Objects, ActiveTagCountsFollowActivationRetaggingCopiesAndDestruction) {
  // A tag longer than a short-string buffer, looked up through a view into a larger string.
  const std::string text = "[ReinforcementWave17]";
  // Drops the two brackets, leaving 19 of the 21 characters. The view is not null-terminated where
  // it ends, as the next character is the closing bracket, so a lookup has to respect its length.
  const std::string_view wave = std::string_view(text).substr(1, text.size() - 2);
  Engine e;
  GameObject& root = e.createObject("Root");
  root.setTag("Crate");
  GameObject& child = e.createObject("Child", &root);
  child.setTag("Crate");
  GameObject& loose = e.createObject("Loose");
  loose.setTag("Crate");
  GameObject& tpl = e.createTemplate("Spare");
  tpl.setTag("Crate");
  e.createObject("Wave").setTag(std::string(wave));

  // One change to the scene together with the numbers of active objects expected right after it.
  struct Step {
    const char* what;
    std::function<void()> act;
    std::size_t crates, barrels;
  };
  // The steps build on each other, so their order matters. Root, child and loose give 3 crates;
  // switching root off leaves only loose. Retagging the hidden child changes no active count until
  // root returns, giving root and loose as crates and child as the barrel. The copy makes 3 crates
  // and destroying loose makes 2. With root off at the end, only the copy is left.
  const Step steps[] = {
      {"as made (the template does not count)", [] {}, 3, 0},
      {"parent off", [&] { root.setActive(false); }, 1, 0},
      {"inactive child retagged", [&] { child.setTag("Barrel"); }, 1, 0},
      {"parent on", [&] { root.setActive(true); }, 2, 1},
      {"copy of the template", [&] { e.instantiate(tpl, {}, Quat::identity()); }, 3, 1},
      {"destroyed at the end of the frame",
       [&] {
         e.destroy(loose);
         e.runFrame(kFrame);
       },
       2, 1},
      {"untagged", [&] { child.setTag("Untagged"); }, 2, 0},
      {"child off by itself, then the parent off",
       [&] {
         child.setTag("Barrel");
         child.setActive(false);
         root.setActive(false);
       },
       1, 0},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(e.countActiveWithTag("Crate"), s.crates) << s.what;
    EXPECT_EQ(e.countActiveWithTag("Barrel"), s.barrels) << s.what;
    // The list and the count must agree after every step, so a count kept separately cannot drift
    // from what a search finds.
    EXPECT_EQ(e.findAllWithTag("Crate").size(), s.crates) << s.what;
  }
  EXPECT_EQ(e.countActiveWithTag(wave), 1u);
  ASSERT_NE(e.findWithTag(wave), nullptr);
  EXPECT_EQ(e.findWithTag(wave)->name(), "Wave");
  // One character shorter than the real tag, so a match on a mere prefix would show up here.
  EXPECT_EQ(e.countActiveWithTag("ReinforcementWave1"), 0u);
  EXPECT_EQ(e.countActiveWithTag("Untagged"), 0u);
}

TEST(Objects, TaggedObjectsKeepTheOrderTheyTookTheTagWhenManyLeaveIt) {
  Engine e;
  std::vector<GameObject*> o;
  for (int i = 0; i < 8; ++i) {
    o.push_back(&e.createObject("O" + std::to_string(i)));
    o.back()->setTag("Crate");
  }
  // Takes objects out at the front, in the middle and near the end. The remaining 1, 4 and 7 must
  // keep their order, which a removal that moved the last entry into the gap would break.
  for (int i : {0, 2, 3, 5, 6}) o[static_cast<std::size_t>(i)]->setTag("Barrel");
  EXPECT_EQ(e.findAllWithTag("Crate"), (std::vector<GameObject*>{o[1], o[4], o[7]}));
  // An inactive object keeps its place in the order but is skipped, so the first match becomes the
  // next one.
  o[1]->setActive(false);
  EXPECT_EQ(e.findWithTag("Crate"), o[4]);
  o[1]->setTag("Barrel");
  o[1]->setTag("Crate");  // taking a tag again puts it last
  o[1]->setActive(true);
  EXPECT_EQ(e.findAllWithTag("Crate"), (std::vector<GameObject*>{o[4], o[7], o[1]}));
  // Object 4 lands last among the barrels. Object 1 was there for a moment but left again, so it
  // is not in the list.
  o[4]->setTag("Barrel");
  EXPECT_EQ(e.findAllWithTag("Crate"), (std::vector<GameObject*>{o[7], o[1]}));
  EXPECT_EQ(e.findAllWithTag("Barrel"),
            (std::vector<GameObject*>{o[0], o[2], o[3], o[5], o[6], o[4]}));
  EXPECT_EQ(e.countActiveWithTag("Barrel"), 6u);
}

TEST(Objects, ChildTransformsFollowTheParent) {
  Engine e;
  GameObject& parent = e.createObject("P");
  parent.setPosition({10, 0, 0});
  parent.setEulerAngles({0, 90, 0});
  parent.setLocalScale({2, 2, 2});
  GameObject& child = e.createObject("C", &parent);
  child.setLocalPosition({0, 0, 1});
  // Local +z of a parent turned 90 degrees about y points along world +x; scale 2.
  expectNear(child.position(), {12, 0, 0});
  // The parent's scale of 2 must not stretch the direction; it stays a unit vector.
  expectNear(child.forward(), {1, 0, 0});
  // Setting the world position has to be turned back into local terms: the offset from the parent
  // is (0, 5, 0), the turn about y leaves it alone, and dividing by the scale of 2 gives 2.5.
  child.setPosition({10, 5, 0});
  expectNear(child.localPosition(), {0, 2.5f, 0});
  // Reparenting keeps the world pose.
  child.setParent(nullptr);
  expectNear(child.position(), {10, 5, 0});
  expectNear(child.forward(), {1, 0, 0});
}

TEST(Objects, InactiveParentMakesChildrenInactiveInHierarchy) {
  Engine e;
  GameObject& a = e.createObject("A");
  GameObject& b = e.createObject("B", &a);
  GameObject& c = e.createObject("C", &b);
  a.setActive(false);
  EXPECT_FALSE(c.activeInHierarchy());
  EXPECT_TRUE(c.activeSelf());
  // Switched off while its ancestor is already off. Turning a back on restores b, but c has to
  // stay off because of its own flag.
  c.setActive(false);
  a.setActive(true);
  EXPECT_TRUE(b.activeInHierarchy());
  EXPECT_FALSE(c.activeInHierarchy());
}

TEST(Objects, InstantiateCopiesATemplateWithInnerReferencesPointingAtTheCopy) {
  // Copies are made through the registry, so the class must be registered.
  ClassRegistry::instance().add<Pointer>("ObjectsTestPointer");
  Engine e;
  GameObject& outside = e.createObject("Outside");
  GameObject& tpl = e.createTemplate("Crate");
  tpl.setTag("Ammo");
  GameObject& lid = e.createTemplate("Lid", &tpl);
  auto* body = tpl.addComponent<Pointer>();
  auto* lidPtr = lid.addComponent<Pointer>();
  // References from body into the template itself. In a copy they must lead to the copied lid, not
  // to the template's lid.
  body->target = lid.ref();
  body->peer = lidPtr->refAs<Pointer>();
  body->value = 5;
  // Points out of the template, so a copy must keep it exactly as it is.
  lidPtr->target = outside.ref();
  EXPECT_EQ(e.findWithTag("Ammo"), nullptr);  // templates are never found

  GameObject* copy = e.instantiate(tpl, {1, 2, 3}, Quat::euler(0, 90, 0));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_EQ(e.findWithTag("Ammo"), copy);
  expectNear(copy->position(), {1, 2, 3});
  auto* cb = copy->getComponent<Pointer>();
  GameObject* copiedLid = copy->child("Lid");
  ASSERT_NE(copiedLid, nullptr);
  EXPECT_EQ(cb->value, 5);
  EXPECT_EQ(cb->target.get(), copiedLid);
  EXPECT_EQ(cb->peer.get(), copiedLid->getComponent<Pointer>());
  EXPECT_EQ(copiedLid->getComponent<Pointer>()->target.get(), &outside);
  // A second copy from the same template must be a separate object. The count of 2 below is the
  // copies alone, as the template does not count.
  GameObject* second = e.instantiate(tpl, {}, Quat::identity());
  EXPECT_NE(second, copy);
  EXPECT_EQ(e.countActiveWithTag("Ammo"), 2u);
}

TEST(Objects, ComponentLookupInChildrenAndParents) {
  Engine e;
  GameObject& root = e.createObject("Root");
  GameObject& mid = e.createObject("Mid", &root);
  GameObject& leaf = e.createObject("Leaf", &mid);
  auto* p = leaf.addComponent<Pointer>();
  EXPECT_EQ(root.getComponentInChildren<Pointer>(), p);
  // The search upwards starts at the object itself, so leaf finds its own component.
  EXPECT_EQ(leaf.getComponentInParent<Pointer>(), p);
  EXPECT_EQ(root.getComponent<Pointer>(), nullptr);
  // Leaf is inactive through mid, so the default search passes it over; passing true includes
  // inactive objects.
  mid.setActive(false);
  EXPECT_EQ(root.getComponentInChildren<Pointer>(), nullptr);
  EXPECT_EQ(root.getComponentInChildren<Pointer>(true), p);
}
