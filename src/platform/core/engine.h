#pragma once
// One engine instance is one run of the program: it owns the scene objects, the frame
// loop, time, timed routines, scene loading, the preference store, input, the log and the
// class-wide values of game classes. Tests start a fresh run by making a new Engine.
//
// A frame, in order:
//   0. input: the touch-input state for the frame is fixed
//   1. time: frame time = min(clock frame time, 1/3 s) x time scale
//   2. physics steps of 0.02 s game time, as many as the accumulated game time allows
//   3. start (pending components, once), then frame update of every active component
//   4. timed routines resume
//   5. animation advances
//   6. late update
//   7. GUI passes and retained UI
// Update, late update and the GUI passes call only components whose class has that hook,
// in creation order.
//   8. end of frame: deferred destroys, preference writes committed, requested scene load

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/component.h"
#include "platform/core/engine_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/phase_list.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/routine_scheduler.h"
#include "platform/core/scene_source.h"
#include "platform/core/time.h"
#include "platform/core/weapon_report.h"
#include "platform/input/input.h"
#include "platform/prefs/preference_store.h"

namespace platform {

// Engine-internal: the objects bearing one tag, and how many of them are active.
struct TagIndex {
  // Live tagged objects, active or not, in the order they took the tag; an object that lost
  // the tag leaves an empty entry (each object knows its place), swept once they are many.
  std::vector<ObjectRef> objects;
  std::size_t active = 0;
  std::size_t holes = 0;
};

struct EngineConfig {
  std::uint64_t seed = 1;
  // Null: an in-memory store (tests and tools).
  std::unique_ptr<PreferenceStore> prefs;
  const ClassRegistry* registry = nullptr;  // null: ClassRegistry::instance()
};

// The stages of Engine::runFrame, in their order; Done follows the last.
enum class FramePhase {
  Input,
  Physics,
  Updates,
  Routines,
  Animation,
  LateUpdate,
  Gui,
  EndOfFrame,
  Done
};

// What the headless runner writes on its timeline besides log lines.
struct EngineObserver {
  std::function<void(const std::string& scene, int buildIndex)> sceneLoaded;
  std::function<void(float timeScale)> timeScaleChanged;
  // Objects switched active or inactive by game code (not by scene loading).
  std::function<void(const GameObject&, bool active)> activeChanged;
  // Each stage of a frame as it begins, so that a front-end with a clock can time them
  // (the engine itself reads none).
  std::function<void(FramePhase)> phaseBegan;
  // An animation state machine's integer parameter took a new value; a trigger was set.
  std::function<void(const GameObject&, std::string_view parameter, int value)> animatorInteger;
  std::function<void(const GameObject&, std::string_view trigger)> animatorTrigger;
  // A weapon fired; a shot hit something (see weapon_report.h).
  std::function<void(const ShotReport&)> shot;
  std::function<void(const HitReport&)> hit;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // ---- frames ----
  // Runs one frame whose clock advanced by `unscaledSeconds` (the fixed clock's 1/fps in
  // headless runs, real time in the window).
  void runFrame(double unscaledSeconds);
  const Time& time() const { return time_; }
  void setTimeScale(float scale);
  float timeScale() const { return time_.timeScale; }

  // ---- objects ----
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  // A stored template: never active, never found, only copied.
  GameObject& createTemplate(std::string name, GameObject* parent = nullptr);
  // Copies an object (a template or a scene object) with its children and components
  // into the scene. References inside the copied tree are pointed at the copies.
  GameObject* instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          GameObject* parent = nullptr);
  GameObject* get(ObjectRef ref) const;
  Component* get(ComponentRef ref) const;
  // Destroyed at the end of the frame (after `delaySeconds` of game time, if given),
  // children too.
  void destroy(GameObject& object, float delaySeconds = 0);
  void destroy(Component& component);

  // Active objects only; creation order.
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  std::size_t countActiveWithTag(std::string_view tag) const;
  GameObject* find(std::string_view name) const;
  // "/Root/Child/Leaf": any object, active or not (level references and tools).
  GameObject* findPath(std::string_view path) const;
  std::vector<GameObject*> roots() const;
  std::size_t objectCount() const { return liveObjects_; }
  // Changes whenever an object moves to another parent: hierarchy order (roots by creation,
  // each object before its children, children in the order they joined) changes only then,
  // as objects come and go around the others.
  std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }

  // Every component of the object with a public operation of this name runs it.
  int sendMessage(GameObject& object, std::string_view operation);

  // ---- scenes ----
  void setSceneSource(std::shared_ptr<SceneSource> source) { scenes_ = std::move(source); }
  SceneSource* sceneSource() const { return scenes_.get(); }
  // Applied at the end of the frame; false (with a log line) when the scene is unknown.
  bool loadScene(std::string_view name);
  bool loadScene(int buildIndex);
  // Loads at once, outside the frame loop (start-up of a run).
  bool loadSceneNow(std::string_view name, std::string* error = nullptr);
  const std::string& sceneName() const { return sceneName_; }
  int sceneIndex() const { return sceneIndex_; }
  bool sceneLoadPending() const { return pendingScene_.has_value(); }
  // True while a scene's objects are being created: their creation runs afterwards.
  bool buildingScene() const { return building_ > 0; }
  void beginSceneBuild() { ++building_; }
  void endSceneBuild();

  // ---- services ----
  PreferenceStore& prefs() { return *prefs_; }
  Input& input() { return input_; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  Application& application() { return application_; }
  const ClassRegistry& registry() const { return *registry_; }
  RoutineScheduler& routines() { return routines_; }
  EngineObserver& observer() { return observer_; }

  // Class-wide ("static") values of a game class: one instance per run, made on first use.
  template <class T>
  T& classValues() {
    auto& slot = classValues_[typeid(T)];
    if (!slot) slot = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
    return *static_cast<T*>(slot.get());
  }

  // ---- engine systems (physics, animation, GUI, audio, navigation) ----
  template <class T>
  T& addSystem(std::unique_ptr<T> system) {
    T& ref = *system;
    systems_.push_back(std::move(system));
    return ref;
  }
  template <class T>
  T* system() const {
    for (const auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // Objects whose world pose changed since the last drain (each once).
  void drainMoved(const std::function<void(GameObject&)>& fn);
  // For the GUI system: runs one immediate-mode GUI pass over every active component whose
  // class has onGui.
  void runGuiPass();
  // The component whose onGui is running, so that what it draws can name its source;
  // null outside a GUI pass.
  Component* guiComponent() const { return guiComponent_; }

 private:
  friend class GameObject;
  friend class Component;
  struct ObjectSlot {
    std::unique_ptr<GameObject> object;
    std::uint32_t generation = 1;
  };
  struct ComponentSlot {
    Component* component = nullptr;
    std::uint32_t generation = 1;
  };

  GameObject& newObject(std::string name, GameObject* parent, bool isTemplate);
  void attach(GameObject& object, std::unique_ptr<Component>& c);
  void onComponentAdded(GameObject& object, Component& c);
  void propagateActive(GameObject& object, bool parentActive);
  // Sets the active flags of a freshly built tree (below an active parent, or a root)
  // without running hooks; `order` gets the objects that became active, parents first.
  void markActive(GameObject& object, std::vector<ObjectRef>& order);
  void activateComponent(Component& c);
  void deactivateComponent(Component& c);
  void queueStart(Component& c);
  void phase(FramePhase p) {
    if (observer_.phaseBegan) observer_.phaseBegan(p);
  }
  void runStarts();
  // A started component joins the lists of its hooks while it is enabled.
  void joinPhases(Component& c);
  void leavePhases(Component& c);
  template <void (Component::*Hook)()>
  void runPhase(PhaseList& list);
  void endOfFrame();
  void destroyNow(GameObject& object);
  void destroyComponentNow(Component& c);
  void freeObject(GameObject& object);
  void unloadScene();
  bool applySceneLoad(const std::string& name, std::string* error);
  void setActiveInHierarchy(GameObject& o, bool active);
  void indexTag(GameObject& o, bool add);
  void indexName(GameObject& o, bool add);
  void queueMoved(GameObject& o);
  std::optional<int> buildIndexOf(std::string_view name) const;

  Time time_;
  std::vector<ObjectSlot> objects_;
  std::vector<std::uint32_t> freeObjects_;
  std::vector<ComponentSlot> components_;
  std::vector<std::uint32_t> freeComponents_;
  std::size_t liveObjects_ = 0;
  std::uint64_t nextSerial_ = 1;
  std::uint64_t nextComponentSerial_ = 1;
  std::uint64_t hierarchyVersion_ = 0;
  PhaseList updateList_;
  PhaseList lateUpdateList_;
  PhaseList guiList_;
  std::vector<ComponentRef> startQueue_;
  std::vector<ObjectRef> destroyQueue_;
  std::vector<std::pair<ObjectRef, double>> delayedDestroys_;
  std::vector<ComponentRef> componentDestroyQueue_;
  std::vector<ObjectRef> moved_;
  // Tag and name lookups take a string_view of any length without building a key.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  const TagIndex* findTag(std::string_view tag) const;
  std::unordered_map<std::string, TagIndex, KeyHash, std::equal_to<>> byTag_;
  std::unordered_map<std::string, std::vector<ObjectRef>, KeyHash, std::equal_to<>> byName_;
  std::vector<ObjectRef> pendingActivation_;  // roots created while a scene was building
  int building_ = 0;

  std::shared_ptr<SceneSource> scenes_;
  std::string sceneName_;
  int sceneIndex_ = -1;
  std::optional<std::string> pendingScene_;

  std::unique_ptr<PreferenceStore> prefs_;
  Input input_;
  Log log_;
  Random random_;
  Application application_;
  const ClassRegistry* registry_;
  RoutineScheduler routines_;
  EngineObserver observer_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> classValues_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  Component* guiComponent_ = nullptr;
};

}  // namespace platform
