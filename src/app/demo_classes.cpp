#include "app/demo_classes.h"

#include "platform/core/engine.h"

namespace app {

namespace {

using platform::Routine;

class LampSwitcher : public platform::Component {
 public:
  platform::ObjectRef lamp;
  float interval = 1.0f;
  int switches = 3;

  static void describe(platform::ClassBuilder<LampSwitcher>& c) {
    c.field("lamp", &LampSwitcher::lamp)
        .field("interval", &LampSwitcher::interval)
        .field("switches", &LampSwitcher::switches);
  }

  void start() override {
    engine().log().write("Demo started");
    startRoutine("switching", switchLamp());
  }

 private:
  Routine switchLamp() {
    for (int i = 1; i <= switches; ++i) {
      co_await platform::seconds(interval);
      if (platform::GameObject* l = lamp.get()) l->setActive(!l->activeSelf());
      engine().prefs().setInt("demo.switches", i);
    }
    engine().log().write("Demo finished");
    engine().application().quit();
  }
};

}  // namespace

void registerDemoClasses() {
  platform::ClassRegistry::instance().add<LampSwitcher>("LampSwitcher");
}

}  // namespace app
