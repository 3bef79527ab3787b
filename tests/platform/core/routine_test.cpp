// Timed routines: waits, stopping, ownership and long chains.

#include <gtest/gtest.h>

#include "test_support.h"

using namespace platform;
using namespace testing_support;

namespace {

// Records (frame, label) whenever one of its routines reaches a point.
class Steps : public Component {
 public:
  std::vector<std::pair<std::uint64_t, std::string>> seen;
  void mark(const std::string& what) { seen.emplace_back(engine().time().frameCount, what); }

  Routine waitThen(float s, std::string label) {
    mark(label + ".begin");
    co_await seconds(s);
    mark(label + ".end");
  }
  Routine frames(int n, std::string label) {
    for (int i = 0; i < n; ++i) co_await nextFrame();
    mark(label);
  }
  Routine loseTime() {
    // Restarts itself under the same name, as countdown routines do.
    co_await seconds(1);
    mark("tick");
    startRoutine("LoseTime", loseTime());
  }
  Routine parent() {
    mark("parent.begin");
    co_await frames(2, "child");
    mark("parent.end");
  }
  Routine quick() { co_return; }
  Routine manyQuick(int n) {
    for (int i = 0; i < n; ++i) co_await quick();
    mark("many.done");
  }
  Routine nested(int depth) {
    if (depth == 0) {
      co_await nextFrame();
    } else {
      co_await nested(depth - 1);
    }
    if (depth == 0) mark("deepest");
  }
};

struct Fixture {
  Engine e;
  Steps* s;
  Fixture() { s = e.createObject("S").addComponent<Steps>(); }
};

}  // namespace

TEST(Routine, RunsAtOnceToFirstWaitAndResumesWhenGameTimeIsReached) {
  Fixture f;
  runFrames(f.e, 1);  // frame 1, t = 1/60
  f.s->startRoutine(f.s->waitThen(2.0f, "w"));
  ASSERT_EQ(f.s->seen.size(), 1u);
  EXPECT_EQ(f.s->seen[0], std::make_pair(std::uint64_t{1}, std::string("w.begin")));
  runFrames(f.e, 119);  // frame 120, t = 2.0: not yet 2 s after 1/60
  EXPECT_EQ(f.s->seen.size(), 1u);
  runFrames(f.e, 1);  // frame 121, t = 2 + 1/60
  ASSERT_EQ(f.s->seen.size(), 2u);
  EXPECT_EQ(f.s->seen[1].first, 121u);
}

TEST(Routine, ZeroSecondWaitAndFrameWaitsLastUntilTheNextFrame) {
  Fixture f;
  runFrames(f.e, 1);
  f.s->startRoutine(f.s->waitThen(0.0f, "zero"));
  f.s->startRoutine(f.s->frames(3, "three"));
  runFrames(f.e, 1);
  EXPECT_EQ(f.s->seen.back(), std::make_pair(std::uint64_t{2}, std::string("zero.end")));
  runFrames(f.e, 2);
  EXPECT_EQ(f.s->seen.back(), std::make_pair(std::uint64_t{4}, std::string("three")));
}

TEST(Routine, AwaitingAChildResumesTheParentWhenItEnds) {
  Fixture f;
  f.s->startRoutine(f.s->parent());
  runFrames(f.e, 2);
  ASSERT_EQ(f.s->seen.size(), 3u);
  EXPECT_EQ(f.s->seen[1], std::make_pair(std::uint64_t{2}, std::string("child")));
  EXPECT_EQ(f.s->seen[2], std::make_pair(std::uint64_t{2}, std::string("parent.end")));
}

TEST(Routine, AwaitingAHandleWaitsForThatRoutine) {
  Fixture f;
  RoutineHandle h = f.s->startRoutine(f.s->frames(5, "target"));
  struct Waiter : Component {
    RoutineHandle target;
    bool done = false;
    Routine run() {
      co_await target;
      done = true;
    }
  };
  auto* w = f.e.createObject("W").addComponent<Waiter>();
  w->target = h;
  w->startRoutine(w->run());
  runFrames(f.e, 4);
  EXPECT_FALSE(w->done);
  runFrames(f.e, 1);
  EXPECT_TRUE(w->done);
  // An ended routine's handle is waited for at once.
  w->done = false;
  w->startRoutine(w->run());
  EXPECT_TRUE(w->done);
}

TEST(Routine, StopByHandleByNameAndAll) {
  Fixture f;
  RoutineHandle a = f.s->startRoutine(f.s->waitThen(1, "a"));
  f.s->startRoutine("LoseTime", f.s->loseTime());
  f.s->startRoutine(f.s->waitThen(1, "b"));
  f.s->stopRoutine(a);
  EXPECT_FALSE(f.e.routines().isRunning(a));
  runFrames(f.e, 61);
  // The named countdown ticked once and restarted itself; b, started after it, ended after it.
  ASSERT_GE(f.s->seen.size(), 2u);
  EXPECT_EQ(f.s->seen[f.s->seen.size() - 2].second, "tick");
  EXPECT_EQ(f.s->seen.back().second, "b.end");
  EXPECT_EQ(f.e.routines().liveCount(), 1u);
  f.s->stopRoutines("LoseTime");
  EXPECT_EQ(f.e.routines().liveCount(), 0u);
  runFrames(f.e, 120);
  EXPECT_EQ(
      std::count_if(f.s->seen.begin(), f.s->seen.end(), [](auto& p) { return p.second == "tick"; }),
      1);
  f.s->startRoutine(f.s->frames(10, "x"));
  f.s->startRoutine(f.s->frames(10, "y"));
  f.s->stopAllRoutines();
  EXPECT_EQ(f.e.routines().liveCount(), 0u);
}

TEST(Routine, DeactivationAndDestructionEndRoutinesAndInactiveObjectsCannotStartThem) {
  Fixture f;
  f.s->startRoutine(f.s->waitThen(1, "a"));
  f.s->gameObject().setActive(false);
  EXPECT_EQ(f.e.routines().liveCount(), 0u);
  EXPECT_FALSE(f.s->startRoutine(f.s->waitThen(1, "b")).valid());
  f.s->gameObject().setActive(true);
  runFrames(f.e, 100);
  EXPECT_EQ(f.s->seen.size(), 1u);  // only "a.begin"
  f.s->startRoutine(f.s->waitThen(1, "c"));
  f.e.destroy(f.s->gameObject());
  runFrames(f.e, 1);
  EXPECT_EQ(f.e.routines().liveCount(), 0u);
}

TEST(Routine, ARoutineThatDeactivatesItsOwnObjectEndsAtThatPoint) {
  struct SelfOff : Component {
    int after = 0;
    void start() override { startRoutine(run()); }
    Routine run() {
      co_await nextFrame();
      gameObject().setActive(false);
      co_await nextFrame();
      ++after;
    }
  };
  Engine e;
  auto* c = e.createObject("X").addComponent<SelfOff>();
  runFrames(e, 3);
  e.findPath("/X")->setActive(true);
  runFrames(e, 3);
  EXPECT_EQ(c->after, 0);
  EXPECT_EQ(e.routines().liveCount(), 0u);
}

TEST(Routine, LongChainsDoNotGrowTheStack) {
  Fixture f;
  f.s->startRoutine(f.s->manyQuick(200000));
  EXPECT_EQ(f.s->seen.back().second, "many.done");
  f.s->startRoutine(f.s->nested(2000));
  runFrames(f.e, 1);
  EXPECT_EQ(f.s->seen.back().second, "deepest");
  EXPECT_EQ(f.e.routines().liveCount(), 0u);
}

TEST(Routine, AnErrorEndsOnlyThatRoutineWithALogLine) {
  struct Thrower : Component {
    Routine run() {
      co_await nextFrame();
      throw std::runtime_error("boom");
    }
  };
  Engine e;
  auto* t = e.createObject("T").addComponent<Thrower>();
  t->startRoutine(t->run());
  runFrames(e, 2);
  EXPECT_TRUE(e.log().contains("Routine ended by an error: boom"));
  EXPECT_EQ(e.routines().liveCount(), 0u);
}

namespace {

// Routines that note, in one shared list, where they have got to.
class Order : public Component {
 public:
  std::vector<std::string> seen;
  RoutineHandle awaited;
  RoutineHandle later;

  Routine after(float s, std::string label) {
    co_await seconds(s);
    seen.push_back(label);
  }
  Routine nextFrameThen(std::string label) {
    co_await nextFrame();
    seen.push_back(label);
  }
  Routine awaitHandle(RoutineHandle h, std::string label) {
    co_await h;
    seen.push_back(label);
  }
  // Next frame: waits for `later` as it is then.
  Routine nextFrameThenAwaitLater(std::string label) {
    co_await nextFrame();
    co_await later;
    seen.push_back(label);
  }
  // Next frame: starts a routine awaiting `awaited`, then ends.
  Routine nextFrameStartingAWaiter(std::string label, std::string waiterLabel) {
    co_await nextFrame();
    startRoutine(awaitHandle(awaited, std::move(waiterLabel)));
    seen.push_back(label);
  }
};

struct OrderFixture {
  Engine e;
  Order* o;
  OrderFixture() {
    o = e.createObject("O").addComponent<Order>();
    runFrames(e, 1);
  }
};

}  // namespace

TEST(Routine, RoutinesDueInOneFrameResumeInStartOrderWhateverTheirWakeTimes) {
  OrderFixture f;
  f.o->startRoutine(f.o->after(0.3f, "a"));
  f.o->startRoutine(f.o->after(0.1f, "b"));
  f.o->startRoutine(f.o->after(0.2f, "c"));
  f.o->startRoutine(f.o->after(0.5f, "d"));
  runFrames(f.e, 1);
  f.o->startRoutine(f.o->nextFrameThen("e"));
  f.e.runFrame(1.0);  // a long frame: 1/3 s of game time, past every wait but d's
  EXPECT_EQ(f.o->seen, (std::vector<std::string>{"a", "b", "c", "e"}));
}

TEST(Routine, ARoutineReleasedDuringThePassResumesInItOnlyWhenItComesLaterInStartOrder) {
  struct Case {
    const char* what;
    bool waiterFirst;
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      // Already passed over when its routine ends: a second pass, after the later ones.
      {"waiter started first", true, {"target", "other", "waiter"}},
      {"waiter started after its target", false, {"target", "waiter", "other"}},
  };
  for (const Case& c : cases) {
    OrderFixture f;
    RoutineHandle target;
    if (c.waiterFirst) {
      // Its target is not known yet: it waits for the routine it starts for it.
      f.o->startRoutine([](Order& o) -> Routine {
        co_await o.nextFrameThen("target");
        o.seen.push_back("waiter");
      }(*f.o));
      f.o->startRoutine(f.o->nextFrameThen("other"));
    } else {
      target = f.o->startRoutine(f.o->nextFrameThen("target"));
      f.o->startRoutine(f.o->awaitHandle(target, "waiter"));
      f.o->startRoutine(f.o->nextFrameThen("other"));
    }
    runFrames(f.e, 1);
    EXPECT_EQ(f.o->seen, c.seen) << c.what;
  }
}

TEST(Routine, ARoutineStartedDuringThePassIsReleasedAfterTheOnesLeftFromItsFirstRound) {
  // Started in this order, all waiting a frame: w, which then waits for t; t, which starts n
  // waiting for u and ends; u, which ends. t's end leaves w, passed over already, for a
  // second pass; u's end releases n, which was not there when the pass began, so it waits
  // for that pass too, and comes after w, which was started first.
  OrderFixture f;
  f.o->startRoutine(f.o->nextFrameThenAwaitLater("w"));
  f.o->later = f.o->startRoutine(f.o->nextFrameStartingAWaiter("t", "n"));
  f.o->awaited = f.o->startRoutine(f.o->nextFrameThen("u"));
  runFrames(f.e, 1);
  EXPECT_EQ(f.o->seen, (std::vector<std::string>{"t", "u", "w", "n"}));
}

TEST(Routine, AStoppedWaitDoesNotWakeTheRoutineThatTakesItsPlace) {
  OrderFixture f;
  const RoutineHandle first = f.o->startRoutine(f.o->after(1, "first"));
  f.o->stopRoutine(first);
  f.o->startRoutine(f.o->after(3, "second"));
  runFrames(f.e, 90);  // 1.5 s: past the first wait only
  EXPECT_TRUE(f.o->seen.empty());
  runFrames(f.e, 100);
  EXPECT_EQ(f.o->seen, (std::vector<std::string>{"second"}));
}

TEST(Routine, StoppingAllAlsoStopsWhatTheStoppedRoutinesStartAsTheyEnd) {
  // A routine whose local state, as it is destroyed, starts another for the same owner.
  struct Restarter : Component {
    struct Guard {
      Restarter* owner;
      ~Guard() {
        if (owner) owner->startRoutine(owner->idle());
      }
    };
    Routine idle() {
      for (;;) co_await nextFrame();
    }
    Routine guarded() {
      Guard g{this};
      for (;;) co_await nextFrame();
    }
  };
  Engine e;
  auto* r = e.createObject("R").addComponent<Restarter>();
  r->startRoutine(r->guarded());
  r->startRoutine(r->idle());
  ASSERT_EQ(e.routines().liveCount(), 2u);
  r->stopAllRoutines();
  EXPECT_EQ(e.routines().liveCount(), 0u);
}
