// NPC behaviour costs per frame at 60 frames per second of game time: a level with N NPCs on
// a navigation mesh, half patrolling a square route and half standing guard, and one in ten
// engaged in fights (pairs of factions 2 and 3 facing each other 8 m apart, too tough to die,
// so they keep shooting). The others are in faction 4, hostile to no one, so that the fights
// stay the size asked for while the watchers still run every sight test and directory query.
// The player stands in a far corner, out of everyone's range. The floor grows with N so that
// the NPCs stand as densely at every size (200 NPCs on 100 x 100 m).
//
// Reported per frame, after ten seconds of warm-up:
//   time     the NPC work: the timed-routine stage of the frame, where every behaviour,
//            sight ray, directory query, shot and footstep runs (timed between the
//            engine's marks of the routine and the animation stage)
//   frame_us the whole frame: the same plus physics, the crowd's steering, animation, the
//            GUI and the engine's other stages
//   p50_us, p99_us  the NPC work of the median and of the 99th-percentile frame

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "app/platform_setup.h"
#include "game/ai/ai.h"
#include "game/camera/camera_control.h"
#include "kit/character_health.h"
#include "kit/npc_directory.h"
#include "kit/npc_weapon.h"
#include "kit/player_motor.h"
#include "kit/waypoint_route.h"
#include "npc_body.h"
#include "platform/animation/animator.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/collider.h"

namespace {

using platform::GameObject;
using platform::Vec3;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60.0;

class Level {
 public:
  explicit Level(int npcs) {
    app::registerAllClasses(platform::ClassRegistry::instance());
    app::installPlatform(engine_, {});
    auto* navigation = engine_.system<platform::NavigationSystem>();
    navigation->setMaxAgents(npcs + 8);
    const float half = 50.0f * std::sqrt(static_cast<float>(npcs) / 200.0f);

    GameObject& floor = engine_.createObject("Floor");
    floor.setPosition({0, -0.5f, 0});
    add<platform::BoxCollider>(floor, [&](platform::BoxCollider& b) {
      b.size = {2 * half + 4, 1, 2 * half + 4};
    });
    add<kit::NpcDirectory>(engine_.createObject(kit::kNpcManagerName));
    makePlayer({half, 0, half});
    if (!navigation->rebuild()) throw std::runtime_error(navigation->buildError());

    // A grid of cells 7 m apart; each cell holds one NPC.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(npcs))));
    const float step = (2 * half - 8) / static_cast<float>(side);
    const int fighters = npcs / 10 / 2 * 2;
    for (int i = 0; i < npcs; ++i) {
      const Vec3 at{-half + 4 + step * static_cast<float>(i % side), 0,
                    -half + 4 + step * static_cast<float>(i / side)};
      if (i < fighters) {
        // Pairs: the second of each stands 8 m along +x from the first.
        const Vec3 pairAt = i % 2 == 0 ? at : Vec3{lastFighter_.x + 8, 0, lastFighter_.z};
        if (i % 2 == 0) lastFighter_ = at;
        npc("Fighter" + std::to_string(i), pairAt, i % 2 == 0 ? 2 : 3, nullptr);
      } else if (i % 2 == 0) {
        npc("Patrol" + std::to_string(i), at, 4, &squareRoute(at));
      } else {
        npc("Guard" + std::to_string(i), at, 4, nullptr);
      }
    }
    engine_.observer().phaseBegan = [this](platform::FramePhase phase) {
      if (phase == platform::FramePhase::Routines) routinesStart_ = Clock::now();
      if (phase == platform::FramePhase::Animation) routinesEnd_ = Clock::now();
    };
    for (int i = 0; i < 600; ++i) engine_.runFrame(kFrame);
  }

  // One frame; returns the seconds of its routine phase and of the whole frame.
  std::pair<double, double> frame() {
    const auto start = Clock::now();
    engine_.runFrame(kFrame);
    const auto end = Clock::now();
    return {std::chrono::duration<double>(routinesEnd_ - routinesStart_).count(),
            std::chrono::duration<double>(end - start).count()};
  }

 private:
  template <class T>
  T& add(GameObject& o, const std::function<void(T&)>& set = {}) {
    auto c = std::make_unique<T>();
    if (set) set(*c);
    return *static_cast<T*>(o.addComponent(std::move(c)));
  }

  void makePlayer(Vec3 at) {
    GameObject& p = engine_.createObject("Player");
    p.setTag("Player");
    p.setLayer(11);
    p.setPosition(at);
    auto& capsule = add<platform::CharacterController>(p, [](platform::CharacterController& c) {
      c.center = {0, 1, 0};
    });
    auto& motor = add<kit::PlayerMotor>(p, [&](kit::PlayerMotor& m) {
      m.capsule = capsule.refAs<platform::CharacterController>();
    });
    motor.setEnabled(false);
    GameObject& camera = engine_.createObject("Main Camera");
    camera.setTag(platform::kMainCameraTag);
    add<platform::Camera>(camera);
    add<game::CameraControl>(camera, [&](game::CameraControl& c) { c.playerObj = p.ref(); });
  }

  kit::WaypointRoute& squareRoute(Vec3 at) {
    GameObject& r = engine_.createObject("Route");
    for (const Vec3 corner : {Vec3{2.5f, 0, 0}, Vec3{2.5f, 0, 2.5f}, Vec3{0, 0, 2.5f}, Vec3{}}) {
      GameObject& w = engine_.createObject("Waypoint", &r);
      w.setPosition(at + corner);
    }
    return add<kit::WaypointRoute>(r);
  }

  void npc(const std::string& name, Vec3 at, int faction, kit::WaypointRoute* route) {
    GameObject& o = engine_.createObject(name);
    o.setPosition(at);
    if (faction == 3) o.setEulerAngles({0, -90, 0});  // facing its partner
    if (faction == 2) o.setEulerAngles({0, 90, 0});
    npc_body::addTo(o);
    add<kit::NpcWeapon>(o, [](kit::NpcWeapon& w) { w.damage = 1; });
    add<kit::CharacterHealth>(o, [](kit::CharacterHealth& h) { h.health = 1e9f; });
    add<game::AI>(o, [&](game::AI& a) {
      a.factionNum = faction;
      a.walkSpeed = 1.5f;
      if (route) a.route = route->refAs<kit::WaypointRoute>();
    });
  }

  platform::Engine engine_;
  Vec3 lastFighter_;
  Clock::time_point routinesStart_;
  Clock::time_point routinesEnd_;
};

Level& level(int npcs) {
  static std::map<int, std::unique_ptr<Level>> levels;
  auto& slot = levels[npcs];
  if (!slot) slot = std::make_unique<Level>(npcs);
  return *slot;
}

void BM_NpcFrame(benchmark::State& state) {
  Level& world = level(static_cast<int>(state.range(0)));
  double whole = 0;
  std::vector<double> routines;
  for (auto _ : state) {
    const auto [npcWork, frame] = world.frame();
    state.SetIterationTime(npcWork);
    whole += frame;
    routines.push_back(npcWork);
  }
  // NPCs placed in a level all spawn in the same frame, so their 0.3 s passes fall together:
  // one frame in 18 carries most of the work. The 99th percentile shows that frame.
  std::sort(routines.begin(), routines.end());
  const auto at = [&](double q) {
    return routines[std::min(routines.size() - 1, static_cast<std::size_t>(q * routines.size()))];
  };
  state.counters["npcs"] = static_cast<double>(state.range(0));
  state.counters["frame_us"] = whole / static_cast<double>(routines.size()) * 1e6;
  state.counters["p50_us"] = at(0.5) * 1e6;
  state.counters["p99_us"] = at(0.99) * 1e6;
}
BENCHMARK(BM_NpcFrame)
    ->Arg(25)
    ->Arg(200)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3.0);

}  // namespace
