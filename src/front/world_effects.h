#pragma once
// The world's answer to shots and deaths, drawn with the scene:
//   - every gun's round (the player's and the NPCs'): a muzzle flash where it leaves the
//     barrel, a tracer streaking along its way and, where it stopped on something, a spark
//     and a dark mark that fades over a few seconds;
//   - every NPC that dies: the body the draw list shows falling over (npc_bodies.h, or its
//     model's "death" clip) lies on after its object is gone, instead of vanishing, and then
//     fades (a capsule) or sinks into the ground (a model).
// It hears the shots from the engine's weapon reports (the observer's `shot`, passed on to
// whatever listened before, such as the timeline) and reads the bodies from each frame's
// draw list. Fixed pools, the oldest entry giving way: nothing is allocated per shot or per
// death once it is made. Times are game time, so a paused game holds its effects.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "front/model_poser.h"
#include "front/scene_draw_list.h"
#include "platform/core/handle.h"

namespace platform {
class Engine;
struct ShotReport;
}  // namespace platform

namespace front {

// How long each effect shows, in seconds.
inline constexpr float kFlashSeconds = 0.05f;
inline constexpr float kTracerSeconds = 0.09f;
inline constexpr float kSparkSeconds = 0.12f;
inline constexpr float kMarkSeconds = 4.0f;
inline constexpr float kRemainsSeconds = 1.6f;  // from the object's going to nothing

class WorldEffects {
 public:
  static constexpr std::size_t kShots = 48, kMarks = 64, kRemains = 16;

  WorldEffects() = default;
  WorldEffects(const WorldEffects&) = delete;
  WorldEffects& operator=(const WorldEffects&) = delete;
  ~WorldEffects();

  // Hears the engine's shots from now on (again after a call with another engine).
  void listen(platform::Engine& engine);
  // A shot as the weapon reported it, at game time `now`.
  void shot(const platform::ShotReport& report, float now);

  // After the frame's draw list is built: keeps the dead bodies it shows, then adds the
  // effects alive at game time `now`. `playerMuzzle`: where the weapon in hand's barrel is,
  // for the player's own shots; `player` who that is.
  void addTo(DrawList& list, float now, platform::ObjectRef player,
             std::optional<Vec3> playerMuzzle);

  // What is alive at `now` (for tests and the frame costs).
  std::size_t liveShots(float now) const;
  std::size_t liveMarks(float now) const;
  std::size_t liveRemains(float now) const;

 private:
  struct Shot {
    platform::ObjectRef shooter;
    Vec3 origin, direction, end;
    bool struck = false;
    float time = -1e9f;
  };
  struct Mark {
    Vec3 at;
    float time = -1e9f;
  };
  struct Remains {
    NpcBody body;
    bool used = false;
    float gone = -1;  // game time its object was first missing; -1 while it is drawn
    bool hasModel = false;
    ModelInstance model;  // as it was last drawn, when it is drawn as a model
  };

  std::array<Shot, kShots> shots_{};
  std::array<Mark, kMarks> marks_{};
  std::array<Remains, kRemains> remains_{};
  std::size_t nextShot_ = 0, nextMark_ = 0;
  platform::Engine* engine_ = nullptr;
  std::shared_ptr<WorldEffects*> self_;  // what the engine's listener reaches; reset on death
};

}  // namespace front
