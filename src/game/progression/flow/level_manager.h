#pragma once
// LevelManager: the enemies-cleared watcher of kill missions. Every frame it counts the
// active objects tagged "Flesh"; from the first frame without any it runs a timed sequence
// measured from that frame — even if enemies show up again, the frames with enemies just
// do not advance it: once more than 3 s have passed the second clock is taken, and once
// more than 3 s have passed on that one `ObjTrigger1` is switched on (and kept on), unless
// this is the last level. Both comparisons are strict, so on the fixed clock the object
// comes on just over 6 s after the first enemy-free frame.

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/registry.h"

namespace game {

class LevelManager final : public platform::Component {
 public:
  // The tag counted as a living enemy.
  static constexpr const char* kEnemyTag = "Flesh";
  // Each of the two waits lasts longer than this many seconds of game time.
  static constexpr double kWait = 3.0;

  // ---- level data and state ----
  bool isLast = false;
  bool tempReturn = false;
  float tempTime = 0;
  platform::ObjectRef player;
  platform::ObjectRef ObjTrigger1;
  int enemy = 0;
  float time = 0;
  float timeNow = 0;
  bool oneShot = false;
  float alphaLerp = 0;

  static void describe(platform::ClassBuilder<LevelManager>& b);

  void update() override;
  // One step of the sequence; runs in every frame without enemies.
  void ChangeLevel();

 private:
  // The same moments as `tempTime`, `time` and `timeNow` at full precision: a 32-bit float
  // cannot hold game time finely enough for a strict comparison to land on the right
  // frame of the fixed clock.
  double tempTimeExact_ = 0;
  double timeExact_ = 0;
  double nowExact_ = 0;
};

}  // namespace game
