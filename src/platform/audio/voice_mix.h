#pragma once
// How loud and from where one voice is heard, worked out before any mixer sees it, so that
// the rules are the engine's and not a library's:
//
// - distance d from the listener, with min = minDistance (at least 0.01 m) and
//   max = maxDistance:
//     Logarithmic (and Custom, which has no curve here): 1 up to min, then min / d, held
//       from max on;
//     Linear: 1 up to min, falling in a straight line to 0 at max (0 beyond);
// - spatialBlend b in [0, 1] mixes flat and positional: gain = volume x scale x (1 - b + b x
//   attenuation), and the direction is pulled toward straight ahead by (1 - b), so a flat
//   sound is centred and a half-positional one half-panned;
// - mute and a volume below 0 give 0; volumes above 1 count as 1.
//
// The direction is in the listener's frame in OpenAL's axes (x right, y up, -z ahead); a
// source on the listener, or a flat one, has no direction (0, 0, 0) and is heard centred.

#include "platform/core/math.h"

namespace platform {

class AudioSource;
enum class AudioRolloffMode;

struct VoiceMix {
  float gain = 0;
  Vec3 direction;  // OpenAL axes, length 1 or 0
};

// The attenuation by distance alone, 0 to 1.
float distanceAttenuation(AudioRolloffMode mode, float minDistance, float maxDistance,
                          float distance);

// One voice of `source` at `sourcePosition` heard from the listener at `listenerPosition`
// turned by `listenerRotation`; `volumeScale` is a one-shot's scale.
VoiceMix mixVoice(const AudioSource& source, float volumeScale, const Vec3& sourcePosition,
                  const Vec3& listenerPosition, const Quat& listenerRotation);

}  // namespace platform
