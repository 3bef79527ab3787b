#pragma once
// A tiny scene built in code, run by the `missions demo` job: a lamp switched on and off
// by a timed routine, a preference written each time, and a clean quit.

#include <memory>

#include "platform/core/scene_source.h"

namespace app {

std::shared_ptr<platform::SceneSource> makeDemoScenes();
void registerDemoClasses();

}  // namespace app
