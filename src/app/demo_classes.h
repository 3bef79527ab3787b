#pragma once
// Small classes the engine's own content scenes use to show it working: a lamp switched on
// and off by a timed routine (a preference written each time, then a clean quit), and a
// walker that takes its navigation agent through a list of points.

namespace platform {
class ClassRegistry;
}

namespace app {

void registerDemoClasses(platform::ClassRegistry& registry);

}  // namespace app
