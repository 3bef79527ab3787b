/*
 * Lets engine tests build scenes from lambdas and check the order in which hooks reach components.
 * LambdaScenes gives the engine its list of names and runs the matching lambda when one is built.
 * Recorders made by addRecorder append to a single vector that the test owns and that must outlive
 * them, since they keep only a pointer to it. runFrames then steps the engine.
 */
#pragma once
// Small fixtures for engine tests: scenes built by lambdas and a component that records
// every hook it receives.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace testing_support {

using Builder = std::function<void(platform::Engine&)>;

class LambdaScenes : public platform::SceneSource {
 public:
  LambdaScenes& add(std::string name, Builder b) {
    // Copied first, because the next line moves from name. Adding the same name twice lists it
    // twice but keeps only the later builder.
    list_.push_back(name);
    builders_[std::move(name)] = std::move(b);
    return *this;
  }
  const std::vector<std::string>& buildList() const override { return list_; }
  bool build(platform::Engine& e, const std::string& name, std::string*) override {
    // at() throws std::out_of_range for a name that was never added, so the error string is never
    // filled.
    builders_.at(name)(e);
    return true;
  }

 private:
  std::vector<std::string> list_;
  std::map<std::string, Builder> builders_;
};

// Every hook appends "<label>.<hook>" to a shared journal.
class Recorder : public platform::Component {
 public:
  std::string label = "r";
  std::vector<std::string>* journal = nullptr;
  std::function<void(Recorder&)> onStart, onUpdate, onAwake;

  static void describe(platform::ClassBuilder<Recorder>& c) { c.field("label", &Recorder::label); }

  void awake() override {
    note("awake");
    if (onAwake) onAwake(*this);
  }
  void onEnable() override { note("enable"); }
  void onDisable() override { note("disable"); }
  void start() override {
    note("start");
    if (onStart) onStart(*this);
  }
  void update() override {
    note("update");
    if (onUpdate) onUpdate(*this);
  }
  void lateUpdate() override { note("late"); }
  void onDestroy() override { note("destroy"); }

  void note(const std::string& what) {
    if (journal) journal->push_back(label + "." + what);
  }
};

inline Recorder* addRecorder(platform::GameObject& o, const std::string& label,
                             std::vector<std::string>& journal) {
  auto* r = o.addComponent<Recorder>();
  // Set only once addComponent has returned: a hook that runs inside that call finds a null
  // journal and leaves no entry.
  r->label = label;
  r->journal = &journal;
  return r;
}

constexpr double kFrame = 1.0 / 60.0;

inline void runFrames(platform::Engine& e, int n, double dt = kFrame) {
  for (int i = 0; i < n; ++i) e.runFrame(dt);
}

}  // namespace testing_support
