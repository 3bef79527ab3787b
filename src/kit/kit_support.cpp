/*
 * Reads game and frame time through a component's engine, and writes a log line at most once for
 * as long as the caller's own flag stays set.
 */
#include "kit/kit_support.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace kit {

float gameTime(const platform::Component& c) { return static_cast<float>(c.engine().time().time); }

float frameTime(const platform::Component& c) { return c.engine().time().deltaTime; }

void sayOnce(const platform::Component& c, bool& said, const std::string& what) {
  if (said) return;
  said = true;
  c.engine().log().write(std::string(c.className()) + " on " + c.gameObject().path() + ": " + what);
}

}  // namespace kit
