/*
 * Turns a voice's settings and its place relative to the listener into one gain and one direction.
 * It keeps no state, so the result depends on the arguments alone.
 */
#include "platform/audio/voice_mix.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"

namespace platform {

namespace {
// Closer than this a source has no direction worth panning to.
constexpr float kSameSpot = 1e-4f;
constexpr float kLeastMinDistance = 0.01f;
}  // namespace

float distanceAttenuation(AudioRolloffMode mode, float minDistance, float maxDistance,
                          float distance) {
  const float lo = std::max(minDistance, kLeastMinDistance);
  if (!(distance > lo)) return 1;
  if (mode == AudioRolloffMode::Linear) {
    if (!(maxDistance > lo)) return 0;
    // With min 2 and max 10, a distance of 4 gives 1 - 2 / 8 = 0.75.
    return std::clamp(1 - (distance - lo) / (maxDistance - lo), 0.0f, 1.0f);
  }
  // A max not above min leaves the gain at 1 at every distance.
  const float held = maxDistance > lo ? std::min(distance, maxDistance) : lo;
  return lo / held;
}

VoiceMix mixVoice(const AudioSource& source, float volumeScale, const Vec3& sourcePosition,
                  const Vec3& listenerPosition, const Quat& listenerRotation) {
  VoiceMix out;
  if (source.mute) return out;
  const float volume = std::clamp(source.volume, 0.0f, 1.0f) * std::max(volumeScale, 0.0f);
  const float blend = std::clamp(source.spatialBlend, 0.0f, 1.0f);
  const Vec3 local = listenerRotation.inverse() * (sourcePosition - listenerPosition);
  const float distance = platform::length(local);
  const float attenuation =
      distanceAttenuation(source.rolloffMode, source.minDistance, source.maxDistance, distance);
  out.gain = volume * (1 - blend + blend * attenuation);
  if (blend > 0 && distance > kSameSpot) {
    // At blend 0.5 a source straight to the right comes out 45 degrees right; one straight behind
    // cancels to zero and is heard centred.
    const Vec3 toward = Vec3::forward() * (1 - blend) + local * (blend / distance);
    const float size = platform::length(toward);
    if (size > kSameSpot) {
      const Vec3 d = toward * (1 / size);
      out.direction = {d.x, d.y, -d.z};
    }
  }
  return out;
}

}  // namespace platform
