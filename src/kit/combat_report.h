#pragma once
// Every shot and every hit of the kit's weapons goes on the engine's timeline, so that a
// playthrough shows who fired what and what it struck.

#include <string>

#include "platform/core/math.h"

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

namespace kit {

// `shooter` fired `weapon` (a gun's shot, a knife's strike, a grenade's blast).
void reportShot(platform::Engine& engine, const platform::GameObject* shooter,
                const std::string& weapon, const platform::Vec3& from);
// The blow took `taken` hit points from `target`, which has `left`; at 0 it died.
void reportHit(platform::Engine& engine, const platform::GameObject& target,
               const std::string& weapon, float taken, float left);

}  // namespace kit
