/*
 * Defines small component classes whose describe functions tell the platform their fields,
 * operations and rules, so that level files can name them and the checker can judge them. Most
 * methods do nothing, because the tests look at what is declared and not at what happens in play.
 * A scene's JSON refers to these classes by their names in the shared registry, and is either
 * parsed directly with parseScene or written into a TempContent and opened from there. Changing a
 * field, its order or a default here can change the expected texts in several tests.
 */
#pragma once
// Classes covering every field type, a temporary content folder and scene helpers for the
// level-file tests.

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/level/content_folder.h"
#include "platform/level/scene_document.h"

namespace level_fixtures {

enum class Mood { Calm, Alert, Panic };

// A record, not a component: it exists only as an element of a list field such as
// Everything::route. The names given in describe are the keys used in JSON, and a key left out
// keeps the default, as with wait 0.
struct Waypoint {
  static constexpr const char* kRecordName = "Waypoint";
  platform::Vec3 at;
  float wait = 0;
  platform::ObjectRef marker;
  static void describe(platform::RecordBuilder<Waypoint>& r) {
    r.field("at", &Waypoint::at).field("wait", &Waypoint::wait).field("marker", &Waypoint::marker);
  }
};

// The usual target of event bindings. Its four operations take nothing, an int, a vector and two
// arguments, which gives the checker a signature for each of its argument rules.
class Target : public platform::Component {
 public:
  int pings = 0;
  int count = 0;
  void Ping() { ++pings; }
  void SetCount(int n) { count = n; }
  void Aim(platform::Vec3) {}
  // Two parameters are the point here: a binding can pass one at most, so any binding to this
  // operation is an error.
  void MoveTo(platform::Vec3, bool) {}
  static void describe(platform::ClassBuilder<Target>& c) {
    c.field("count", &Target::count)
        .op("Ping", &Target::Ping)
        .op("SetCount", &Target::SetCount)
        .op("Aim", &Target::Aim)
        .op("MoveTo", &Target::MoveTo);
  }
};

class Everything : public platform::Component {
 public:
  bool flag = false;
  int number = 7;
  float ratio = 0.5f;
  std::string label = "none";
  platform::Vec3 offset;
  platform::Color tint;
  Mood mood = Mood::Calm;
  std::vector<int> counts;
  std::vector<Waypoint> route;
  platform::ObjectRef other;
  platform::Ref<Target> target;
  platform::EditorEvent onUse;
  std::vector<platform::ObjectRef> spots;
  // Both this default and 4294967295 are too large for a signed int, so the field shows that
  // unsigned values survive reading and writing.
  std::uint32_t mask = 0xFFFFFFFBu;
  platform::Quat turn;

  static void describe(platform::ClassBuilder<Everything>& c) {
    // A uses call applies to the field named just before it. Optional marks a reference that may
    // stay empty; without it on other, target and spots, the checker would report them in scenes
    // that leave them out.
    c.field("flag", &Everything::flag)
        .field("number", &Everything::number)
        .field("ratio", &Everything::ratio)
        .field("label", &Everything::label)
        .field("offset", &Everything::offset)
        .field("tint", &Everything::tint)
        .field("mood", &Everything::mood)
        .field("counts", &Everything::counts)
        .field("route", &Everything::route)
        .field("other", &Everything::other)
        .uses(platform::FieldUse::Optional)
        .field("target", &Everything::target)
        .uses(platform::FieldUse::Optional)
        .field("onUse", &Everything::onUse)
        .field("spots", &Everything::spots)
        .uses(platform::FieldUse::Optional)
        .field("mask", &Everything::mask)
        .field("turn", &Everything::turn);
  }
};

// Names scenes, textures and clips; needs its references and a trigger.
class Picky : public platform::Component {
 public:
  std::string nextScene;
  int nextIndex = 0;
  std::string icon;
  std::string sound;
  platform::ObjectRef needed;
  // Each uses call says what the string or number before it names, and the checker looks it up
  // there: the build list for scenes, the scene's assets for textures and clips. The field needed
  // has no Optional mark, so leaving it empty is a finding. The triggerDriven rule belongs to the
  // class as a whole and asks for an enabled trigger on the same object.
  static void describe(platform::ClassBuilder<Picky>& c) {
    c.field("nextScene", &Picky::nextScene)
        .uses(platform::FieldUse::SceneName)
        .field("nextIndex", &Picky::nextIndex)
        .uses(platform::FieldUse::SceneIndex)
        .field("icon", &Picky::icon)
        .uses(platform::FieldUse::Texture)
        .field("sound", &Picky::sound)
        .uses(platform::FieldUse::AudioClip)
        .field("needed", &Picky::needed)
        .triggerDriven();
  }
};

// Takes the part of a collider. Beside a Picky, isTrigger true meets its need for a trigger, and
// false leaves it reported.
class Volume : public platform::Component {
 public:
  bool isTrigger = false;
  static void describe(platform::ClassBuilder<Volume>& c) {
    c.field("isTrigger", &Volume::isTrigger);
  }
};

// Checks its own data: the start state must be one of its states.
class Machine : public platform::Component {
 public:
  std::vector<std::string> states;
  std::string start;
  static void describe(platform::ClassBuilder<Machine>& c) {
    c.field("states", &Machine::states)
        .field("start", &Machine::start)
        .validate([](const Machine& m) {
          // An empty string means the data is accepted. With no states at all the loop finds
          // nothing, so even an empty start is refused, and a scene using this class must set both
          // fields.
          for (const auto& s : m.states)
            if (s == m.start) return std::string();
          return "start state \"" + m.start + "\" is not one of the states";
        });
  }
};

// Checks what it is wired to: its partner must carry a Target.
class Wired : public platform::Component {
 public:
  platform::ObjectRef partner;
  static void describe(platform::ClassBuilder<Wired>& c) {
    c.field("partner", &Wired::partner)
        .uses(platform::FieldUse::Optional)
        .checkLinks([](const Wired& w) {
          // An empty list means nothing is wrong. An unset partner passes, since the field is
          // optional, and a partner without a Target adds one line, such as "/Bad carries no
          // Target".
          std::vector<std::string> found;
          const platform::GameObject* p = w.partner.get();
          if (p && !p->getComponent<Target>()) found.push_back(p->path() + " carries no Target");
          return found;
        });
  }
};

// Ways out of a scene: a door whose operation loads a scene, and a timer that leads out by
// itself once it has somewhere to go.
class Door : public platform::Component {
 public:
  void Leave() {}
  void Knock() {}
  static void describe(platform::ClassBuilder<Door>& c) {
    // The leavesScene mark belongs to the operation before it, so a binding to Leave is a way out
    // and one to Knock is not.
    c.op("Leave", &Door::Leave).leavesScene().op("Knock", &Door::Knock);
  }
};

class Timer : public platform::Component {
 public:
  // Not marked as a scene name, so values such as "x" or "elsewhere" are not looked up in the
  // build list. That is what lets kWayOut be put into any scene without adding a finding.
  std::string next;
  static void describe(platform::ClassBuilder<Timer>& c) {
    // The test runs on the component's loaded values, so the same class is a way out in one scene
    // and not in another.
    c.field("next", &Timer::next).leadsOut([](const Timer& t) { return !t.next.empty(); });
  }
};

// A scene's way out for fixtures about something else.
inline constexpr const char* kWayOut = R"({"name": "WayOut", "components": [{"class": "Timer",
  "fields": {"next": "elsewhere"}}]})";

// One registry is shared by all callers, so a class added to it in one test would be seen by the
// tests that run after it.
platform::ClassRegistry& registry();

// A content folder in a fresh temporary directory; removed with the object.
class TempContent {
 public:
  // By default the build list names "main", but no scene file is written, so a test has to call
  // scene("main", ...) before anything loads it.
  explicit TempContent(const std::string& buildJson = R"({"scenes": ["main"]})",
                       const std::string& projectJson = R"({"tags": ["Player"]})");
  ~TempContent();
  // The path is relative to the folder, and parent directories are made as needed. Writing to a
  // path again replaces the file. It is const because only the disk changes.
  void write(const std::string& relative, const std::string& text) const;
  void scene(const std::string& name, const std::string& json) const {
    write("scenes/" + name + ".json", json);
  }
  const std::filesystem::path& root() const { return root_; }
  // A folder that cannot be opened fails the running test with the error's text.
  platform::level::ContentFolder open() const;

 private:
  std::filesystem::path root_;
};

// Parses `json` as a scene; the error (if any) lands in `error`.
std::unique_ptr<platform::level::SceneDocument> parseScene(const std::string& json,
                                                           platform::level::LevelError* error);

}  // namespace level_fixtures

template <>
struct platform::EnumNames<level_fixtures::Mood> {
  // Level files hold the enumerator's name, not its number. The names below must stay in the order
  // of Mood's enumerators: Panic is 2 in both.
  static constexpr const char* kName = "Mood";
  static constexpr const char* names[] = {"Calm", "Alert", "Panic"};
};
