/*
 * Runs the game loop over objects and components kept in reusable slots and reached through
 * handles that carry a generation. runFrame moves time on, then runs physics, starts, updates,
 * routines, animation, late updates and the GUI. Hooks can queue destruction or a scene load,
 * which endOfFrame carries out after those phases. An object goes from newObject through
 * activation to destroyNow and freeObject. Hooks may change what is being walked, so loops here go
 * by index or by copied handles and look objects up again after a call.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <unordered_map>

namespace platform {

namespace {
// Physics steps catch up with game time; the slack absorbs the rounding of summed frame
// times so that 50 steps fall in the first second of a 60 fps clock, not 49.
constexpr double kStepSlack = 1e-7;
// indexTag leaves this tag out, so a tag search for it finds nothing.
const std::string kUntagged = "Untagged";
}  // namespace

Engine::Engine(EngineConfig config)
    : prefs_(config.prefs ? std::move(config.prefs) : PreferenceStore::inMemory()),
      random_(config.seed),
      registry_(config.registry ? config.registry : &ClassRegistry::instance()) {
  routines_.setErrorSink([this](const std::string& m) { log_.write(m); });
  // The store's lines (a bad file moved aside, a save that failed) belong on the log, where
  // the timeline and the scripts' expectations see them.
  prefs_->setLog([this](const std::string& line) { log_.write(line); });
  objects_.reserve(1024);
  components_.reserve(2048);
}

Engine::~Engine() {
  // The scene goes first, while its onDisable and onDestroy hooks can still reach the systems and
  // preferences. The commit comes after it, so what those hooks stored is kept.
  unloadScene();
  routines_.stopEverything();
  prefs_->commit();
  prefs_->setLog({});  // the log goes before the store
  systems_.clear();
}

// ---- frames ---------------------------------------------------------------------------

void Engine::runFrame(double unscaledSeconds) {
  if (unscaledSeconds < 0) unscaledSeconds = 0;
  // 1. time
  ++time_.frameCount;
  time_.unscaledDeltaTime = static_cast<float>(unscaledSeconds);
  time_.unscaledTime += unscaledSeconds;
  // The cap applies to game time alone: after a long stall unscaledTime moves by the whole gap,
  // while time moves by at most the cap times the scale.
  const float capped = std::min(time_.unscaledDeltaTime, Time::kMaximumDeltaTime);
  time_.deltaTime = capped * time_.timeScale;
  time_.time += time_.deltaTime;
  // The first frame seeds the average; later ones move it a fifth of the way. From 0.020 a frame
  // of 0.030 gives 0.022.
  time_.smoothDeltaTime =
      time_.frameCount == 1
          ? time_.deltaTime
          : time_.smoothDeltaTime + (time_.deltaTime - time_.smoothDeltaTime) * 0.2f;
  log_.setStamp(time_.frameCount, time_.time);
  routines_.setNow(time_.frameCount, time_.time);

  phase(FramePhase::Input);
  // 0. input: fixed for the whole frame, physics contact handlers included
  input_.beginFrame(time_.frameCount, time_.time);

  // 2. physics steps
  phase(FramePhase::Physics);
  if (time_.deltaTime > 0) {
    // fixedTime trails time, so one frame may run several steps or none, and the remainder carries
    // over to later frames. All systems finish one step before the next begins.
    while (time_.fixedTime + Time::kFixedDeltaTime <= time_.time + kStepSlack) {
      time_.fixedTime += Time::kFixedDeltaTime;
      for (const auto& s : systems_) s->fixedStep(Time::kFixedDeltaTime);
    }
  }

  // 3. start, then frame update
  phase(FramePhase::Updates);
  // Starts come before the updates so that a component started here gets its first update in the
  // same frame.
  runStarts();
  runPhase<&Component::update>(updateList_);
  // 4. timed routines
  phase(FramePhase::Routines);
  routines_.resumeDue();
  // 5. animation
  phase(FramePhase::Animation);
  for (const auto& s : systems_) s->animate(time_.deltaTime);
  // 6. late update
  phase(FramePhase::LateUpdate);
  runPhase<&Component::lateUpdate>(lateUpdateList_);
  // 7. GUI
  phase(FramePhase::Gui);
  for (const auto& s : systems_) s->gui();
  // 8. end of frame
  phase(FramePhase::EndOfFrame);
  endOfFrame();
  phase(FramePhase::Done);
}

void Engine::setTimeScale(float scale) {
  if (!(scale >= 0)) scale = 0;  // also NaN
  // Setting the same scale again does not reach the observer.
  if (scale == time_.timeScale) return;
  time_.timeScale = scale;
  if (observer_.timeScaleChanged) observer_.timeScaleChanged(scale);
}

void Engine::runStarts() {
  std::vector<ComponentRef> queue;
  // The queue is swapped out first: a start that activates other components fills the new queue,
  // which waits for the next frame.
  queue.swap(startQueue_);
  for (const ComponentRef& ref : queue) {
    Component* c = get(ref);
    if (!c) continue;
    c->startQueued_ = false;
    // One that is inactive now is queued again when it is next enabled.
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    // Set before start runs, so that a start which disables and enables its own component does not
    // queue itself a second time.
    c->started_ = true;
    if (c->enabledCalled_) joinPhases(*c);
    c->start();
  }
}

void Engine::joinPhases(Component& c) {
  // Only the lists still lacking are joined: hooks 7 with phases 1 leaves 6, late update and GUI.
  // Joining twice therefore adds no second entry.
  const std::uint8_t hooks = c.frameHooks_ & ~c.phases_;
  if (hooks & kUpdateHook) updateList_.join(c, c.serial_);
  if (hooks & kLateUpdateHook) lateUpdateList_.join(c, c.serial_);
  if (hooks & kGuiHook) guiList_.join(c, c.serial_);
  c.phases_ |= hooks;
}

// Goes by the recorded phases and then clears them, so a repeated call does nothing. Both
// destruction paths call it again after deactivation on that ground.
void Engine::leavePhases(Component& c) {
  if (c.phases_ & kUpdateHook) updateList_.leave(c.serial_);
  if (c.phases_ & kLateUpdateHook) lateUpdateList_.leave(c.serial_);
  if (c.phases_ & kGuiHook) guiList_.leave(c.serial_);
  c.phases_ = 0;
}

template <void (Component::*Hook)()>
void Engine::runPhase(PhaseList& list) {
  list.run([](Component& c) {
    // The flags are read at the moment of the call, because an earlier hook in the same pass may
    // have disabled or destroyed this component.
    if (c.started_ && c.enabledCalled_ && !c.destroyed_) (c.*Hook)();
  });
}

void Engine::runGuiPass() {
  // Resets guiComponent_ on every way out of the pass, also when an onGui throws, so it does not
  // go on pointing at a component that may be freed.
  struct Clear {
    Component*& current;
    ~Clear() { current = nullptr; }
  } clear{guiComponent_};
  guiList_.run([this](Component& c) {
    if (!c.started_ || !c.enabledCalled_ || c.destroyed_) return;
    guiComponent_ = &c;
    c.onGui();
  });
}

void Engine::endOfFrame() {
  if (!delayedDestroys_.empty()) {
    std::vector<std::pair<ObjectRef, double>> keep;
    for (const auto& [ref, due] : delayedDestroys_) {
      // An object destroyed at time 2 with a delay of 0.5 is due at 2.5 and moves to the queue in
      // the first frame that reaches it, within the slack. Entries whose object is already gone
      // are dropped.
      if (time_.time + kStepSlack >= due) {
        destroyQueue_.push_back(ref);
      } else if (get(ref)) {
        keep.emplace_back(ref, due);
      }
    }
    delayedDestroys_.swap(keep);
  }
  // Destroy hooks may queue further destruction, so this repeats until both queues are empty,
  // working on swapped-out lists that the hooks cannot grow. An entry queued twice does no harm,
  // as its handle no longer resolves the second time.
  while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
    std::vector<ComponentRef> comps;
    comps.swap(componentDestroyQueue_);
    for (const ComponentRef& r : comps)
      if (Component* c = get(r)) destroyComponentNow(*c);
    std::vector<ObjectRef> objs;
    objs.swap(destroyQueue_);
    for (const ObjectRef& r : objs)
      if (GameObject* o = get(r)) destroyNow(*o);
  }
  // Systems come after the destruction, so handles to what died in this frame already resolve to
  // null; AudioSystem's sweep depends on that.
  for (const auto& s : systems_) s->endOfFrame();
  updateList_.sweep();
  lateUpdateList_.sweep();
  guiList_.sweep();
  prefs_->commit();
  if (pendingScene_) {
    const std::string name = *pendingScene_;
    // Cleared before the load runs, so that a scene requested from an awake of the new scene stays
    // pending for the next end of frame instead of being wiped.
    pendingScene_.reset();
    std::string error;
    if (!applySceneLoad(name, &error)) log_.write(error);
  }
}

// ---- objects ---------------------------------------------------------------------------

GameObject& Engine::createObject(std::string name, GameObject* parent) {
  return newObject(std::move(name), parent, false);
}

GameObject& Engine::createTemplate(std::string name, GameObject* parent) {
  return newObject(std::move(name), parent, true);
}

GameObject& Engine::newObject(std::string name, GameObject* parent, bool isTemplate) {
  std::uint32_t idx;
  // A reused slot keeps the generation that freeObject raised, so handles to the former object do
  // not match the new one.
  if (!freeObjects_.empty()) {
    idx = freeObjects_.back();
    freeObjects_.pop_back();
  } else {
    idx = static_cast<std::uint32_t>(objects_.size());
    objects_.emplace_back();
  }
  ObjectSlot& slot = objects_[idx];
  slot.object.reset(new GameObject());
  GameObject& o = *slot.object;
  o.engine_ = this;
  o.self_ = ObjectRef(this, idx, slot.generation);
  o.name_ = std::move(name);
  // Anything created under a template is a template too, which keeps it out of the indexes and
  // away from activation.
  o.template_ = isTemplate || (parent && parent->template_);
  o.serial_ = nextSerial_++;
  ++liveObjects_;
  if (parent) {
    o.parent_ = parent->ref();
    parent->children_.push_back(o.self_);
  }
  if (!o.template_) {
    indexName(o, true);
    indexTag(o, true);
  }
  queueMoved(o);
  if (o.template_) return o;
  // During a scene build no hooks run. Roots are noted for endSceneBuild, which reaches the
  // children through them.
  if (building_ > 0) {
    if (!parent) pendingActivation_.push_back(o.self_);
  } else {
    propagateActive(o, parent ? parent->activeInHierarchy_ : true);
  }
  return o;
}

void Engine::attach(GameObject& o, std::unique_ptr<Component>& c) {
  Component& comp = *c;
  comp.engine_ = this;
  comp.object_ = o.ref();
  if (!comp.classInfo_) comp.classInfo_ = registry_->find(typeid(comp));
  // What the class's registration says of its hooks holds for that class alone.
  comp.frameHooks_ = comp.classInfo_ && comp.classInfo_->type == typeid(comp)
                         ? comp.classInfo_->frameHooks
                         : kAllFrameHooks;
  comp.serial_ = nextComponentSerial_++;
  std::uint32_t idx;
  if (!freeComponents_.empty()) {
    idx = freeComponents_.back();
    freeComponents_.pop_back();
  } else {
    idx = static_cast<std::uint32_t>(components_.size());
    components_.emplace_back();
  }
  components_[idx].component = &comp;
  comp.self_ = ComponentRef(this, idx, components_[idx].generation);
  // The component is on the object's list before activation, so its awake can find it there.
  // Moving the pointer leaves comp valid, as the component itself stays where it is.
  o.components_.push_back(std::move(c));
  onComponentAdded(o, comp);
}

void Engine::onComponentAdded(GameObject& o, Component& c) {
  if (o.activeInHierarchy_) activateComponent(c);
}

void Engine::propagateActive(GameObject& o, bool parentActive) {
  const bool now = parentActive && o.activeSelf_ && !o.template_;
  // An unchanged state ends the descent: below an inactive parent, switching a child's own flag
  // runs no hooks.
  if (now == o.activeInHierarchy_) return;
  setActiveInHierarchy(o, now);
  const ObjectRef self = o.ref();
  // Indices, not iterators: a hook may add components or children.
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (now) {
      if (!o.activeInHierarchy_) break;  // a hook deactivated it again
      activateComponent(c);
    } else {
      deactivateComponent(c);
      // Routines stop when the object goes inactive, even those of a disabled component.
      // setEnabled(false) does not come through here, so a component that is merely switched off
      // keeps its routines.
      routines_.stopAll(c.routineOwnerId());
    }
    if (!get(self)) return;
  }
  // The list is copied because hooks may add or remove children. The parent is looked up for each
  // child, so if a hook switches it off midway the remaining children follow its new state.
  const std::vector<ObjectRef> children = o.children_;
  for (const ObjectRef& r : children) {
    GameObject* child = get(r);
    GameObject* me = get(self);
    if (!child || !me) continue;
    propagateActive(*child, me->activeInHierarchy_);
  }
}

void Engine::activateComponent(Component& c) {
  if (c.destroyed_) return;
  GameObject* o = get(c.object_);
  if (!o || !o->activeInHierarchy_) return;
  if (!c.awoken_) {
    // Creation runs even for a disabled component, as soon as its object is active.
    c.awoken_ = true;
    c.awake();
    // awake may have deactivated or destroyed the object, so everything is checked again before
    // onEnable.
    o = get(c.object_);
    if (!o || !o->activeInHierarchy_ || c.destroyed_) return;
  }
  if (!c.enabled_ || c.enabledCalled_) return;
  // Set before onEnable runs, so that a component which disables itself inside the hook still gets
  // the matching onDisable.
  c.enabledCalled_ = true;
  // A component that has started before rejoins its lists at once. A new one has to wait for
  // runStarts, which joins it just before start.
  if (c.started_) joinPhases(c);
  c.onEnable();
  queueStart(c);
}

void Engine::deactivateComponent(Component& c) {
  // Pairs each onDisable with an earlier onEnable: a component that was disabled when its object
  // goes inactive gets no second call.
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  leavePhases(c);
  c.onDisable();
}

void Engine::queueStart(Component& c) {
  // One queue entry is enough however often the component is switched on before its start, and a
  // started one is not queued again.
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  startQueue_.push_back(c.ref());
}

GameObject* Engine::get(ObjectRef ref) const {
  if (ref.isNull() || ref.index() >= objects_.size()) return nullptr;
  const ObjectSlot& s = objects_[ref.index()];
  // Freeing a slot raises its generation, so a handle of generation 1 gives null once the slot
  // stands at 2, even when another object lives there.
  return s.generation == ref.generation() ? s.object.get() : nullptr;
}

Component* Engine::get(ComponentRef ref) const {
  if (ref.isNull() || ref.index() >= components_.size()) return nullptr;
  const ComponentSlot& s = components_[ref.index()];
  return s.generation == ref.generation() ? s.component : nullptr;
}

void Engine::destroy(GameObject& o, float delaySeconds) {
  // A delayed request leaves destroyPending_ unset, so a later call without a delay can still
  // overtake it. Zero, negative and NaN delays all go straight to the queue.
  if (delaySeconds > 0) {
    delayedDestroys_.emplace_back(o.ref(), time_.time + delaySeconds);
    return;
  }
  if (o.destroyPending_) return;
  o.destroyPending_ = true;
  destroyQueue_.push_back(o.ref());
}

void Engine::destroy(Component& c) {
  if (c.destroyed_) return;
  componentDestroyQueue_.push_back(c.ref());
}

namespace {
void collectSubtree(GameObject& o, std::vector<ObjectRef>& out) {
  // A parent comes before its children, so the first entry is the root; destroyNow and instantiate
  // count on that.
  out.push_back(o.ref());
  for (const ObjectRef& c : o.children())
    if (GameObject* child = c.get()) collectSubtree(*child, out);
}
}  // namespace

void Engine::destroyNow(GameObject& root) {
  // Disable the whole subtree first, then run the destroy hooks, then free: a hook may
  // still look at its neighbours in the doomed subtree.
  if (root.activeInHierarchy_) propagateActive(root, false);
  // The onDisable hooks above may have freed the root, so it is looked up again before its subtree
  // is collected.
  GameObject* r = get(root.ref());
  if (!r) return;
  std::vector<ObjectRef> subtree;
  collectSubtree(*r, subtree);
  for (const ObjectRef& ref : subtree) {
    GameObject* o = get(ref);
    if (!o) continue;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (c.destroyed_) continue;
      // Marked before onDestroy, so that the hook cannot enable or queue this component again and
      // a nested destruction skips it.
      c.destroyed_ = true;
      routines_.stopAll(c.routineOwnerId());
      // A component whose object was never active had no awake and gets no onDestroy either.
      if (c.awoken_) c.onDestroy();
      o = get(ref);
      if (!o) break;
    }
  }
  if (GameObject* top = get(subtree.front())) {
    // Only the top has a parent that outlives it; the other objects go together with the lists
    // that name them.
    if (GameObject* p = top->parent()) std::erase(p->children_, top->self_);
  }
  for (const ObjectRef& ref : subtree)
    if (GameObject* o = get(ref)) freeObject(*o);
}

void Engine::destroyComponentNow(Component& c) {
  deactivateComponent(c);
  c.destroyed_ = true;
  routines_.stopAll(c.routineOwnerId());
  if (c.awoken_) c.onDestroy();
  GameObject* o = get(c.object_);
  // The slot is emptied and its generation raised before the erase below frees the component, so
  // handles are dead by the time its destructor runs. On overflow the generation goes to 1,
  // skipping 0.
  components_[c.self_.index()].component = nullptr;
  if (++components_[c.self_.index()].generation == 0) components_[c.self_.index()].generation = 1;
  freeComponents_.push_back(c.self_.index());
  leavePhases(c);
  if (o) {
    auto& list = o->components_;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::unique_ptr<Component>& p) { return p.get() == &c; }),
               list.end());
  }
}

void Engine::freeObject(GameObject& o) {
  // The indexes are cleaned first, while the name, tag, active flag and handle that they rely on
  // are still valid.
  indexName(o, false);
  indexTag(o, false);
  for (auto& c : o.components_) {
    ComponentSlot& s = components_[c->self_.index()];
    s.component = nullptr;
    if (++s.generation == 0) s.generation = 1;
    freeComponents_.push_back(c->self_.index());
    leavePhases(*c);
  }
  const std::uint32_t idx = o.self_.index();
  --liveObjects_;
  ObjectSlot& slot = objects_[idx];
  if (++slot.generation == 0) slot.generation = 1;
  // The object is held here until the function returns, so its destructor runs when the slot is
  // already empty and listed as free.
  std::unique_ptr<GameObject> dying = std::move(slot.object);
  freeObjects_.push_back(idx);
}

std::vector<GameObject*> Engine::roots() const {
  std::vector<GameObject*> out;
  for (const auto& s : objects_) {
    if (s.object && !s.object->parent_.get() && !s.object->template_) out.push_back(s.object.get());
  }
  // Slots are reused, so table order is not creation order: an object with serial 40 may sit in
  // slot 2, ahead of serial 5 in slot 7.
  std::sort(out.begin(), out.end(),
            [](const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; });
  return out;
}

// ---- finding -------------------------------------------------------------------------

void Engine::setActiveInHierarchy(GameObject& o, bool active) {
  o.activeInHierarchy_ = active;
  // The tag's active count has to change together with the flag, since the tag searches return
  // early when the count is 0. Untagged objects and templates have no index to update.
  if (!o.tagIndex_) return;
  if (active)
    ++o.tagIndex_->active;
  else
    --o.tagIndex_->active;
}

void Engine::indexTag(GameObject& o, bool add) {
  if (o.template_ || o.tag_ == kUntagged) return;
  if (add) {
    // Entries are never erased, so the index an object points at stays where it is.
    TagIndex& index = byTag_[o.tag_];
    o.tagIndex_ = &index;
    o.tagSlot_ = index.objects.size();
    index.objects.push_back(o.self_);
    if (o.activeInHierarchy_) ++index.active;
    return;
  }
  TagIndex* index = o.tagIndex_;
  if (!index) return;
  o.tagIndex_ = nullptr;
  if (o.activeInHierarchy_) --index->active;
  // A hole is left instead of erasing, so the other objects' tagSlot_ values stay right and the
  // order is kept.
  index->objects[o.tagSlot_] = ObjectRef{};
  // Swept when the holes are half the list, so that a scene's teardown stays linear.
  if (++index->holes * 2 < index->objects.size()) return;
  std::size_t kept = 0;
  for (const ObjectRef& r : index->objects) {
    GameObject* tagged = get(r);
    if (!tagged) continue;
    // Survivors move down, so each one must learn its new place or its own removal would blank
    // another object's entry.
    tagged->tagSlot_ = kept;
    index->objects[kept++] = r;
  }
  index->objects.resize(kept);
  index->holes = 0;
}

void Engine::indexName(GameObject& o, bool add) {
  if (o.template_) return;
  // The list is found by the current name, so a rename has to remove the object before the name
  // changes and add it afterwards.
  auto& list = byName_[o.name_];
  if (add) {
    list.push_back(o.self_);
  } else {
    std::erase(list, o.self_);
    if (list.empty()) byName_.erase(o.name_);
  }
}

const TagIndex* Engine::findTag(std::string_view tag) const {
  auto it = byTag_.find(tag);
  return it == byTag_.end() ? nullptr : &it->second;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
  const TagIndex* index = findTag(tag);
  // The count spares a walk over a list of inactive objects. The result is the first active one in
  // the order the objects received the tag, not in hierarchy order.
  if (!index || index->active == 0) return nullptr;
  for (const ObjectRef& r : index->objects)
    if (GameObject* o = get(r); o && o->activeInHierarchy_) return o;
  return nullptr;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  const TagIndex* index = findTag(tag);
  if (!index || index->active == 0) return out;
  out.reserve(index->active);
  for (const ObjectRef& r : index->objects)
    if (GameObject* o = get(r); o && o->activeInHierarchy_) out.push_back(o);
  return out;
}

std::size_t Engine::countActiveWithTag(std::string_view tag) const {
  const TagIndex* index = findTag(tag);
  return index ? index->active : 0;
}

GameObject* Engine::find(std::string_view name) const {
  // A name with a slash is a path from a root: "A/B" and "/A/B" both look for B under the root A.
  if (name.find('/') != std::string_view::npos) {
    std::string path(name.front() == '/' ? "" : "/");
    path += name;
    GameObject* o = findPath(path);
    return o && o->activeInHierarchy_ ? o : nullptr;
  }
  auto it = byName_.find(name);
  if (it == byName_.end()) return nullptr;
  for (const ObjectRef& r : it->second)
    if (GameObject* o = get(r); o && o->activeInHierarchy_) return o;
  return nullptr;
}

// Inactive objects are found too; find filters them out. The first root with the name is the one
// followed, so with two roots "A" the path "/A/B" is looked up under the first alone. A trailing
// slash is ignored: "/A/" gives A.
GameObject* Engine::findPath(std::string_view path) const {
  if (path.empty() || path.front() != '/') return nullptr;
  path.remove_prefix(1);
  const std::size_t slash = path.find('/');
  auto it = byName_.find(path.substr(0, slash));
  if (it == byName_.end()) return nullptr;
  GameObject* cur = nullptr;
  for (const ObjectRef& r : it->second) {
    if (GameObject* o = get(r); o && !o->parent()) {
      cur = o;
      break;
    }
  }
  if (!cur || slash == std::string_view::npos) return cur;
  std::string_view rest = path.substr(slash + 1);
  while (cur && !rest.empty()) {
    const std::size_t s = rest.find('/');
    cur = cur->child(rest.substr(0, s));
    if (s == std::string_view::npos) break;
    rest.remove_prefix(s + 1);
  }
  return cur;
}

int Engine::sendMessage(GameObject& object, std::string_view operation) {
  if (!object.activeInHierarchy_) return 0;
  const ObjectRef self = object.ref();
  int calls = 0;
  for (std::size_t i = 0;; ++i) {
    // An operation may add components or free the object, so both are looked up again on each
    // round.
    GameObject* o = get(self);
    if (!o || i >= o->components_.size()) break;
    Component& c = *o->components_[i];
    if (c.destroyed_ || !c.classInfo_) continue;
    const OpInfo* op = c.classInfo_->op(operation);
    // An operation that takes parameters is passed over and not counted.
    if (!op || !op->params.empty()) continue;
    op->invoke(c, Value());
    ++calls;
  }
  return calls;
}

// ---- copies --------------------------------------------------------------------------

namespace {

using CloneMap = std::unordered_map<std::uint32_t, GameObject*>;  // original index -> copy

// Copies the structure without the field values, which have to wait until the whole tree exists: a
// field may refer to a part that has not been copied yet. Components without a registered class
// are left out.
GameObject* cloneTree(Engine& e, const GameObject& src, GameObject* parent, CloneMap& map) {
  GameObject& copy = e.createTemplate(src.name(), parent);
  map[src.ref().index()] = &copy;
  copy.setTag(src.tag());
  copy.setLayer(src.layer());
  copy.setActive(src.activeSelf());
  copy.setLocalPosition(src.localPosition());
  copy.setLocalRotation(src.localRotation());
  copy.setLocalScale(src.localScale());
  for (const auto& c : src.components()) {
    if (!c->classInfo()) continue;
    std::string error;
    auto made = e.registry().create(c->classInfo()->name, &error);
    if (!made) continue;
    // Set before the component is attached, when it changes the flag and runs no hook.
    made->setEnabled(c->enabled());
    copy.addComponent(std::move(made));
  }
  for (const ObjectRef& r : src.children())
    if (const GameObject* child = r.get()) cloneTree(e, *child, &copy, map);
  return &copy;
}

// Turns references into the original tree into references to the copy, also inside lists and
// records. A reference to an object outside the tree is kept, so a copied door still points at the
// same shared switch.
Value remap(const Value& v, const CloneMap& map) {
  if (v.is<ObjectRef>()) {
    auto it = map.find(v.as<ObjectRef>().index());
    const GameObject* orig = v.as<ObjectRef>().get();
    if (orig && it != map.end()) return Value(it->second->ref());
    return v;
  }
  if (v.is<ComponentRef>()) {
    const Component* orig = v.as<ComponentRef>().get();
    if (!orig) return v;
    auto it = map.find(orig->object().index());
    if (it == map.end()) return v;
    const auto& srcList = orig->gameObject().components();
    const auto& dstList = it->second->components();
    for (std::size_t i = 0; i < srcList.size() && i < dstList.size(); ++i)
      if (srcList[i].get() == orig) return Value(dstList[i]->ref());
    return v;
  }
  if (v.is<ValueList>()) {
    ValueList out;
    for (const Value& e : v.as<ValueList>()) out.push_back(remap(e, map));
    return Value(std::move(out));
  }
  if (v.is<ValueRecord>()) {
    ValueRecord out;
    for (const auto& [k, e] : v.as<ValueRecord>()) out.emplace_back(k, remap(e, map));
    return Value(std::move(out));
  }
  return v;
}

}  // namespace

GameObject* Engine::instantiate(const GameObject& original, const Vec3& position,
                                const Quat& rotation, GameObject* parent) {
  CloneMap map;
  // Built as a template (nothing runs), fields copied, then switched live in one go.
  GameObject* root =
      cloneTree(*this, original, parent && !parent->template_ ? nullptr : parent, map);
  for (const auto& [srcIdx, copy] : map) {
    const GameObject* src = objects_[srcIdx].object.get();
    std::size_t j = 0;
    for (const auto& c : src->components()) {
      if (!c->classInfo()) continue;
      Component& dst = *copy->components_[j++];
      for (const FieldInfo& f : c->classInfo()->fields)
        f.set(&dst, remap(f.get(static_cast<const Component*>(c.get())), map));
    }
  }
  std::vector<ObjectRef> subtree;
  collectSubtree(*root, subtree);
  for (const ObjectRef& r : subtree) {
    GameObject* o = get(r);
    // The template mark has to go before indexing, because indexName and indexTag skip templates.
    // The new serial makes the copy count as created now.
    o->template_ = false;
    o->serial_ = nextSerial_++;
    indexName(*o, true);
    indexTag(*o, true);
  }
  if (parent && !parent->template_) {
    root->parent_ = parent->ref();
    parent->children_.push_back(root->self_);
  }
  // The pose is set before activation so that awake already sees the final position.
  root->setPose(position, rotation);
  propagateActive(*root, root->parent() ? root->parent()->activeInHierarchy_ : true);
  // Looked up again because the hooks may have freed the copy; the result is then null.
  return get(subtree.front());
}

void Engine::drainMoved(const std::function<void(GameObject&)>& fn) {
  std::vector<ObjectRef> list;
  // A move made inside fn lands in the fresh list and waits for the next drain. The flag is
  // cleared before fn for the same reason, or queueMoved would ignore that move.
  list.swap(moved_);
  for (const ObjectRef& r : list) {
    if (GameObject* o = get(r)) {
      o->moveQueued_ = false;
      fn(*o);
    }
  }
}

void Engine::queueMoved(GameObject& o) {
  if (o.moveQueued_) return;
  o.moveQueued_ = true;
  moved_.push_back(o.self_);
}

// ---- scenes --------------------------------------------------------------------------

std::optional<int> Engine::buildIndexOf(std::string_view name) const {
  if (!scenes_) return std::nullopt;
  const auto& list = scenes_->buildList();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == name) return static_cast<int>(i);
  return std::nullopt;
}

bool Engine::loadScene(std::string_view name) {
  if (!buildIndexOf(name)) {
    log_.write("Scene '" + std::string(name) + "' is not in the build list; the load is refused");
    return false;
  }
  // This is a request, carried out by endOfFrame; a later request in the same frame replaces it.
  pendingScene_ = std::string(name);
  return true;
}

bool Engine::loadScene(int buildIndex) {
  // Without a scene source the count is 0, so every index is refused before scenes_ is used below.
  const std::size_t count = scenes_ ? scenes_->buildList().size() : 0;
  if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= count) {
    log_.write("Build index " + std::to_string(buildIndex) +
               " is out of range (the build list has " + std::to_string(count) +
               " scenes); the load is refused");
    return false;
  }
  pendingScene_ = scenes_->buildList()[static_cast<std::size_t>(buildIndex)];
  return true;
}

bool Engine::loadSceneNow(std::string_view name, std::string* error) {
  if (!buildIndexOf(name)) {
    if (error) *error = "scene '" + std::string(name) + "' is not in the build list";
    return false;
  }
  // The current scene is torn down before this returns, so on success object pointers the caller
  // took from it are no longer valid.
  return applySceneLoad(std::string(name), error);
}

void Engine::endSceneBuild() {
  // Builds can nest: only the end of the outermost one activates anything, and a call without a
  // build does nothing.
  if (building_ == 0 || --building_ > 0) return;
  std::vector<ObjectRef> roots;
  roots.swap(pendingActivation_);
  // Every object of the new scene is active before the first creation hook runs, so that
  // code in awake finds objects written later in the level; the hooks then run in
  // hierarchy order, root by root.
  std::vector<ObjectRef> order;
  for (const ObjectRef& r : roots)
    if (GameObject* o = get(r); o && !o->parent()) markActive(*o, order);
  for (const ObjectRef& r : order) {
    GameObject* o = get(r);
    // Indices: a hook may add components; it may also deactivate or destroy the object.
    for (std::size_t i = 0; o && o->activeInHierarchy_ && i < o->components_.size(); ++i) {
      activateComponent(*o->components_[i]);
      o = get(r);
    }
  }
}

// Sets the flags without running hooks and lists parents before children. An object that is
// switched off ends the descent, so its subtree stays inactive.
void Engine::markActive(GameObject& o, std::vector<ObjectRef>& order) {
  if (!o.activeSelf_ || o.template_ || o.activeInHierarchy_) return;
  setActiveInHierarchy(o, true);
  order.push_back(o.ref());
  for (const ObjectRef& r : o.children_)
    if (GameObject* child = get(r)) markActive(*child, order);
}

void Engine::unloadScene() {
  // Systems are told first, while the objects still exist.
  for (const auto& s : systems_) s->sceneUnloading();
  std::vector<ObjectRef> all;
  for (const auto& s : objects_)
    if (s.object && !s.object->parent_.get()) all.push_back(s.object->self_);
  for (const ObjectRef& r : all)
    if (GameObject* o = get(r)) destroyNow(*o);
  // What the teardown hooks queued refers to the old scene and must not leak into the next one.
  startQueue_.clear();
  destroyQueue_.clear();
  delayedDestroys_.clear();
  componentDestroyQueue_.clear();
  moved_.clear();
  routines_.stopEverything();
}

bool Engine::applySceneLoad(const std::string& name, std::string* error) {
  // A scene that cannot be read is refused before anything of the current one goes.
  std::string prepareError;
  if (scenes_ && !scenes_->prepare(name, &prepareError)) {
    if (error)
      *error = "Scene '" + name + "' cannot be loaded: " + prepareError + "; the load is refused";
    return false;
  }
  unloadScene();
  const auto idx = buildIndexOf(name);
  sceneName_ = name;
  sceneIndex_ = idx.value_or(-1);
  time_.levelLoadTime = time_.time;
  if (observer_.sceneLoaded) observer_.sceneLoaded(sceneName_, sceneIndex_);
  // Holds back activation until endSceneBuild. sceneBuilt therefore runs before any awake of the
  // new scene, and sceneStarted after them.
  beginSceneBuild();
  std::string buildError;
  const bool ok = scenes_ && scenes_->build(*this, name, &buildError);
  for (const auto& s : systems_) s->sceneBuilt();
  endSceneBuild();
  for (const auto& s : systems_) s->sceneStarted();
  // A failed build is reported at the end: the old scene is already gone, and the build count must
  // return to its former value for later objects to be activated.
  if (!ok && error) *error = "Scene '" + name + "' failed to load: " + buildError;
  return ok;
}

}  // namespace platform
