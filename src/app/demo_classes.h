#pragma once
// A small class the first content scene uses to show the engine working: a lamp switched
// on and off by a timed routine, a preference written each time, and a clean quit.

namespace app {

void registerDemoClasses();

}  // namespace app
