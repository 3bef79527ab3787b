/*
 * Formats shots and hits as single lines of text and writes them to the engine's log. The two
 * report functions share the helpers for numbers and positions and keep nothing between calls.
 */
#include "kit/combat_report.h"

#include <cstdio>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace kit {

namespace {
// Six significant digits without trailing zeros: 12.5 gives "12.5" and 40 gives "40".
std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}
std::string place(const platform::Vec3& p) {
  return "(" + number(p.x) + ", " + number(p.y) + ", " + number(p.z) + ")";
}
}  // namespace

void reportShot(platform::Engine& engine, const platform::GameObject* shooter,
                const std::string& weapon, const platform::Vec3& from) {
  // A null shooter is written as "nobody".
  engine.log().write("shot " + weapon + " by " + (shooter ? shooter->path() : "nobody") + " from " +
                     place(from));
}

void reportHit(platform::Engine& engine, const platform::GameObject& target,
               const std::string& weapon, float taken, float left) {
  // Taking 40 and leaving 60 ends in "for 40, 60 left"; with 0 left it ends in "for 40, killed".
  engine.log().write("hit " + target.path() + " with " + weapon + " for " + number(taken) +
                     (left > 0 ? ", " + number(left) + " left" : ", killed"));
}

}  // namespace kit
