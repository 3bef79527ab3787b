// What the player and the kit tell an NPC: the follow/stay command with its hidden joke,
// orders to a position, being made a guide, and the lines the NPC speaks in answer. The
// routines carry the flags out on their next pass (ai_watch_patrol.cpp).

#include "game/ai/ai.h"
#include "game/ai/ai_internal.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace game {

using ai::earlier;

namespace {
// A use within this long of the last toggle does not toggle again, so that one tap is one
// command even when the use lands on the NPC in several frames.
constexpr float kCommandGuard = 0.5f;
// Uses of a joke series follow each other within this long.
constexpr float kJokeSeries = 0.5f;
// The NPC turns to face the player who commands it.
constexpr float kFaceSpeed = 10.0f;
constexpr float kFaceTime = 2.0f;
}  // namespace

void AI::OnUse() {
  if (isActiveAndEnabled() && factionNum == 1 && followOnUse) CommandNPC();
}

void AI::CommandNPC() {
  if (factionNum != 1 || !followOnUse) return;
  const float t = now();
  platform::Random& random = engine().random();

  if (earlier(commandedTime + kCommandGuard, t)) {
    orderedMove = false;
    cancelRotate = false;
    commandedTime = t;
    if (attackFinished && !turning) {
      if (const platform::GameObject* player = playerTransform.get())
        startRotateTowards(player->position(), kFaceSpeed, kFaceTime, false);
    }
    const bool quiet = jokeIsPlaying();
    if (followPlayer) {
      if ((!stayFx1.empty() || !stayFx2.empty()) && !quiet)
        sayLine(random.value() > 0.5f ? stayFx1 : stayFx2);
      startPosition = position();
      followPlayer = false;
    } else {
      if ((!followFx1.empty() || !followFx2.empty()) && !quiet)
        sayLine(random.value() > 0.5f ? followFx1 : followFx2);
      followPlayer = true;
    }
  }

  if (jokeFx.empty()) return;
  // The first use of a series is its own reference: it always counts.
  if (jokeCount == 0) talkedTime = t;
  if (earlier(t, talkedTime + kJokeSeries)) {
    talkedTime = t;
    ++jokeCount;
    if (jokeCount > jokeActivate) {
      const bool second = !jokeFx2.empty() && !(random.value() > 0.5f);
      sayLine(second ? jokeFx2 : jokeFx);
      jokePlaying = t;
      jokeCount = 0;
    }
  } else {
    jokeCount = 0;
  }
}

void AI::GoToPosition(platform::Vec3 position, bool runToPos) {
  startPosition = position;
  orderedMove = runToPos;
  cancelRotate = true;
}

void AI::becomeGuide() {
  leadPlayer = true;
  followOnUse = false;
}

bool AI::jokeIsPlaying() const {
  return !jokeFx.empty() && !earlier(jokePlaying + clipLength(jokeFx), now());
}

float AI::clipLength(const std::string& clip) const {
  const auto* audio = engine().system<platform::AudioSystem>();
  return audio ? audio->clipLength(clip).value_or(0.0f) : 0.0f;
}

void AI::sayLine(const std::string& clip) {
  platform::AudioSource* voice = vocalFx.get();
  if (!voice) return;
  voice->pitch = engine().random().range(ai::kVoicePitchLow, ai::kVoicePitchHigh);
  voice->spatialBlend = 1;
  voice->clip = clip;
  voice->play();
}

void AI::sayMoveToLine() { sayLine(engine().random().value() > 0.5f ? moveToFx1 : moveToFx2); }

}  // namespace game
