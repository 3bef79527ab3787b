/*
 * Turns engine events into stamped text lines and passes them to a sink. The constructor hooks
 * callbacks into the log, the observer, the preference store, the audio system, ads and the
 * consent dialog; they all end in line, which adds the current frame and time. The callbacks hold
 * a pointer to the timeline, so the destructor takes them out again, and the engine must still be
 * alive at that point.
 */
#include "app/timeline.h"

#include <cstdio>
#include <string>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/script/value_text.h"
#include "platform/services/ads.h"
#include "platform/services/consent_dialog.h"

namespace app {

namespace {
// A reference that no longer leads to an object, or never did, prints as "none", so shots and hits
// without a known shooter or target still get their line.
std::string pathOf(const platform::ObjectRef& r) {
  const platform::GameObject* o = r.get();
  return o ? o->path() : "none";
}

// %g keeps up to six significant digits and drops trailing zeros: 1.0f prints as "1" and 0.25f as
// "0.25". That fits well within the buffer.
std::string formatFloat(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}
}  // namespace

// The sink holds a reference to out, so the stream must outlive the timeline.
Timeline::Timeline(platform::Engine& engine, std::ostream& out)
    : Timeline(engine, [&out](const Line& l) { out << format(l) << '\n'; }) {}

// sink_ is set in the initializer list because the body already calls line while replaying the
// log.
Timeline::Timeline(platform::Engine& engine, Sink sink) : engine_(engine), sink_(std::move(sink)) {
  // Lines logged while the run was set up (the preference store's, on opening its file).
  for (const platform::LogLine& l : engine.log().lines()) line("log " + l.text);
  // Added after the replay, so the earlier lines reach the sink ahead of new ones.
  engine.log().addListener([this](const platform::LogLine& l) { line("log " + l.text); });
  auto& obs = engine.observer();
  obs.sceneLoaded = [this](const std::string& scene, int index) {
    line("scene " + scene + " (build index " + std::to_string(index) + ")");
  };
  obs.timeScaleChanged = [this](float s) { line("time scale " + formatFloat(s)); };
  obs.activeChanged = [this](const platform::GameObject& o, bool active) {
    line(std::string(active ? "activate " : "deactivate ") + o.path());
  };
  obs.animatorInteger = [this](const platform::GameObject& o, std::string_view name, int value) {
    line("animator " + o.path() + " " + std::string(name) + " = " + std::to_string(value));
  };
  obs.animatorTrigger = [this](const platform::GameObject& o, std::string_view name) {
    line("animator " + o.path() + " trigger " + std::string(name));
  };
  obs.shot = [this](const platform::ShotReport& s) {
    line("shot by " + pathOf(s.shooter) + " " + s.weapon + " from " +
         platform::script::vectorText(s.origin) + " toward " +
         platform::script::vectorText(s.direction));
  };
  obs.hit = [this](const platform::HitReport& h) {
    line("hit " + pathOf(h.target) + " by " + pathOf(h.shooter) + " " + h.weapon + " damage " +
         platform::script::floatText(h.damage) + " at " + platform::script::vectorText(h.point));
  };
  engine.prefs().setWriteObserver([this](const platform::PreferenceWrite& w) {
    using Kind = platform::PreferenceWrite::Kind;
    switch (w.kind) {
      case Kind::Int:
        line("pref " + w.key + " = " + std::to_string(w.intValue));
        break;
      case Kind::Float:
        line("pref " + w.key + " = " + formatFloat(w.floatValue));
        break;
      case Kind::DeleteAll:
        line("pref delete all");
        break;
    }
  });
  // Sounds are observed only if the audio system is already installed, so the timeline has to be
  // made after the platform setup for them to appear.
  if (auto* audio = engine.system<platform::AudioSystem>()) {
    audio->setObserver([this](const platform::AudioEvent& a) {
      using Kind = platform::AudioEventKind;
      switch (a.kind) {
        case Kind::Play:
          line("audio play " + a.clip + " at " + a.objectPath + " volume " + formatFloat(a.volume));
          break;
        case Kind::OneShot:
          line("audio one-shot " + a.clip + " at " + a.objectPath + " volume " +
               formatFloat(a.volume));
          break;
        case Kind::Stop:
          line("audio stop at " + a.objectPath);
          break;
        case Kind::MasterVolume:
          line("audio master volume " + formatFloat(a.volume));
          break;
      }
    });
  }
  platform::setAdsObserver(engine, [this](const std::string& l) { line(l); });
  platform::setConsentDialogObserver(engine, [this](const std::string& l) { line(l); });
}

Timeline::~Timeline() {
  engine_.log().clearListeners();
  // Only what the timeline set: a front-end's stage timing stays.
  auto& obs = engine_.observer();
  obs.sceneLoaded = {};
  obs.timeScaleChanged = {};
  obs.activeChanged = {};
  obs.animatorInteger = {};
  obs.animatorTrigger = {};
  obs.shot = {};
  obs.hit = {};
  engine_.prefs().setWriteObserver({});
  // The system is looked up again rather than remembered, so one that is gone by now is simply
  // passed over.
  if (auto* audio = engine_.system<platform::AudioSystem>()) audio->setObserver({});
  platform::setAdsObserver(engine_, {});
  platform::setConsentDialogObserver(engine_, {});
}

// The stamp is the engine's clock at the moment of the call. Log lines replayed by the constructor
// therefore carry the time the timeline was made, not the time they were logged.
void Timeline::line(const std::string& text) {
  sink_(Line{engine_.time().frameCount, engine_.time().time, text});
}

std::string Timeline::format(const Line& l) {
  char stamp[48];
  // The widths are minimums: frame 7 is padded to six columns, while frame 1234567 takes seven and
  // shifts the rest of the line. The cast matches %llu on platforms where the 64-bit type is
  // unsigned long.
  std::snprintf(stamp, sizeof stamp, "[%6llu %9.3f] ", static_cast<unsigned long long>(l.frame),
                l.time);
  return stamp + l.text;
}

}  // namespace app
