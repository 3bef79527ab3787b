/*
 * Reads a scene, builds its objects in an engine that is never started, and compares what their
 * fields hold with the build list, the scene's asset lists, the class registry and the files on
 * disk. checkContent runs checkScene for each name in the build list. checkScene passes the
 * components one by one through a SceneChecker, then looks at the sound files and runs the
 * caller's own check. They all append to one vector, so the order of calls is the order of the
 * report. Whether the scene has a way out is gathered along the way and is known only after the
 * last component.
 */
#include "platform/level/level_checker.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/animation/animator.h"
#include "platform/assets/asset_library.h"
#include "platform/assets/model_renderer.h"
#include "platform/audio/clip_library.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/level/content_scenes.h"

namespace platform::level {

using assets::Model;

std::string Finding::toString() const {
  return file + ": " + (objectPath.empty() ? std::string() : objectPath + ": ") + what;
}

namespace {

// A length written to the millisecond matches its file.
constexpr double kClipLengthSlack = 0.001;

// Tells whether the whole of `text` reads as one argument of `kind`. The number cases need both
// tests: errno catches a value out of range ("1e999" as a Float), and the end pointer catches
// leftovers ("12abc" as an Int stops at 'a').
bool parsesAs(ArgKind kind, const std::string& text) {
  // Must come before the number cases: on an empty text strtoll and strtod stop at once on the
  // terminating NUL, which would look like a complete parse.
  if (text.empty()) return kind == ArgKind::String;
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  switch (kind) {
    case ArgKind::None:
    case ArgKind::String:
      return true;
    case ArgKind::Int:
      std::strtoll(begin, &end, 10);
      return errno == 0 && *end == '\0';
    case ArgKind::Float:
      std::strtod(begin, &end);
      return errno == 0 && *end == '\0';
    case ArgKind::Bool:
      return text == "true" || text == "false" || text == "1" || text == "0";
    // Each round starts where the last number stopped, and strtod skips the space between them. "1
    // 2" fails in the third round, where nothing is converted and end == begin; "1 2 3 4" passes
    // the three rounds but leaves " 4", so the last test refuses it.
    case ArgKind::Vec3: {
      // "X Y Z"
      for (int i = 0; i < 3; ++i) {
        std::strtod(begin, &end);
        if (errno != 0 || end == begin) return false;
        begin = end;
      }
      return *end == '\0';
    }
  }
  return false;
}

// Holds what the checks of one scene share: the object path that report() stamps on findings, and
// the leadsOut_ flag. It keeps references to the folder, registry, assets, library and output
// vector, so these must outlive it.
class SceneChecker {
 public:
  SceneChecker(const ContentFolder& folder, const ClassRegistry& registry,
               const SceneAssets& assets, assets::AssetLibrary& library, std::string file,
               std::vector<Finding>& out)
      : folder_(folder),
        registry_(registry),
        assets_(assets),
        library_(library),
        file_(std::move(file)),
        out_(out) {}

  // Every texture the scene lists has a picture file that decodes.
  void textureFiles() {
    // An empty path makes these findings belong to the file and not to an object.
    path_.clear();
    for (const std::string& name : assets_.textures) {
      const std::string file = library_.texturePath(name);
      if (!library_.exists(file))
        report("texture \"" + name + "\" has no picture file (" + file + ")");
      else if (!library_.texture(name))
        report("texture \"" + name + "\": " + file + " " + library_.failure(file));
    }
  }

  // A model posed by an animator must have the clip of every state that names one.
  void modelClips(const std::string& path, const GameObject& object, const ModelRenderer& r) {
    path_ = path;
    if (r.model.empty()) return;
    const Model* model = library_.model(r.model);
    if (!model) return;  // the field's own finding says why
    const Animator* animator = object.getComponentInParent<Animator>();
    if (!animator) return;
    // Goes by the clip names the loaded model really has, and lists them in the finding so that a
    // misspelt name is easy to spot. A state without a clip name is passed over.
    for (const AnimatorStateDef& state : animator->states) {
      if (state.clip.empty() || model->clip(state.clip)) continue;
      std::string has;
      for (const auto& c : model->clips) has += (has.empty() ? "" : ", ") + c.name;
      report("Animator state '" + state.name + "' of " + animator->gameObject().path() +
             " plays clip \"" + state.clip + "\", which " + r.model + " lacks (it has " +
             (has.empty() ? std::string("no clips") : has) + ")");
    }
  }

  // `path` as the level file writes it ("@Template/Part" inside templates).
  void component(const std::string& path, const GameObject& object, const Component& c,
                 const ClassInfo& cls) {
    path_ = path;
    // Reads each registered field from the live component and starts value() with a name such as
    // "Class.field", which grows as value() goes down into lists and records.
    for (const FieldInfo& f : cls.fields) value(cls.name + "." + f.name, *f.type, f.use, f.get(&c));
    if (cls.triggerDriven && !hasTriggerCollider(object))
      report(cls.name + " acts on trigger contacts but the object has no enabled trigger collider");
    if (cls.checkLinks)
      for (std::string& what : cls.checkLinks(c)) report(cls.name + ": " + std::move(what));
    // One of two places that set the flag; event() is the other. It is only ever set, never
    // cleared, so one way out anywhere is enough for the scene.
    if (cls.leadsOut && cls.leadsOut(c)) leadsOut_ = true;
  }

  // Something in the scene loads a scene or quits.
  bool leadsOut() const { return leadsOut_; }

 private:
  void report(std::string what) { out_.push_back({file_, path_, std::move(what)}); }

  // A collider is any registered component with an "isTrigger" field.
  static bool hasTriggerCollider(const GameObject& object) {
    for (const auto& c : object.components()) {
      const ClassInfo* info = c->classInfo();
      const FieldInfo* f = info ? info->field("isTrigger") : nullptr;
      // The field is looked up by name, so its value is tested to be a bool before it is read as
      // one. A disabled collider does not count, nor does one whose flag is false.
      if (f && c->enabled() && f->get(c.get()).is<bool>() && f->get(c.get()).as<bool>())
        return true;
    }
    return false;
  }

  // Checks one field value by its type, calling itself for what lists and records contain. `where`
  // names the spot in the message, `use` says what the value is for: the same string type can name
  // a scene, a texture, a clip or a model.
  void value(const std::string& where, const TypeInfo& type, FieldUse use, const Value& v) {
    switch (type.kind) {
      case TypeKind::Object:
        // A reference counts as empty both when the value holds no ObjectRef at all and when it
        // holds one that leads to nothing. Fields marked Optional may be empty.
        if (use != FieldUse::Optional && !(v.is<ObjectRef>() && v.as<ObjectRef>().get()))
          report(where + " is an empty object reference");
        break;
      case TypeKind::Component:
        if (use != FieldUse::Optional && !(v.is<ComponentRef>() && v.as<ComponentRef>().get()))
          report(where + " is an empty component reference");
        break;
      case TypeKind::Event:
        event(where, EditorEvent::fromValue(v));
        break;
      case TypeKind::Array:
        if (v.is<ValueList>()) {
          const auto& list = v.as<ValueList>();
          // Elements inherit the use of the list's own field, so a list of texture names has each
          // name checked as a texture. An empty list gives no finding.
          for (std::size_t i = 0; i < list.size(); ++i)
            value(where + "[" + std::to_string(i) + "]", *type.element, use, list[i]);
        }
        break;
      case TypeKind::Record:
        // Unlike list elements, the fields of a record each bring their own use. A field the value
        // does not carry is skipped.
        for (const FieldInfo& f : type.fields)
          if (const Value* fv = v.field(f.name)) value(where + "." + f.name, *f.type, f.use, *fv);
        break;
      case TypeKind::String:
        if (v.is<std::string>()) named(where, use, v.as<std::string>());
        break;
      case TypeKind::Int:
        if (use == FieldUse::SceneIndex) {
          // Indices count from 0: with 3 scenes in the build list 0 to 2 pass, while -1 and 3 are
          // reported.
          const auto index = v.asInt();
          const auto count = static_cast<std::int64_t>(folder_.buildList().size());
          if (index < 0 || index >= count)
            report(where + " loads build index " + std::to_string(index) +
                   " but the build list has " + std::to_string(count) + " scenes");
        }
        break;
      default:
        break;
    }
  }

  void named(const std::string& where, FieldUse use, const std::string& name) {
    // An empty name means nothing was chosen, and is not reported for any use.
    if (name.empty()) return;
    const auto& list = folder_.buildList();
    switch (use) {
      case FieldUse::SceneName:
        if (std::find(list.begin(), list.end(), name) == list.end())
          report(where + " loads scene \"" + name + "\" which is not in the build list");
        break;
      case FieldUse::Texture:
        if (!assets_.hasTexture(name))
          report(where + " names texture \"" + name + "\" which the scene's assets lack");
        break;
      case FieldUse::AudioClip:
        if (!assets_.hasAudio(name))
          report(where + " names audio clip \"" + name + "\" which the scene's assets lack");
        break;
      case FieldUse::Model:
        if (!library_.model(name))
          report(where + " names model \"" + name +
                 "\", which cannot be shown: " + library_.failure(name));
        break;
      default:
        break;
    }
  }

  // Follows each binding from target to class to operation to argument. A step that later ones
  // depend on ends the binding with `continue` when it fails, so one broken binding does not hide
  // the faults of the next.
  void event(const std::string& where, const EditorEvent& e) {
    for (std::size_t i = 0; i < e.bindings.size(); ++i) {
      const EventBinding& b = e.bindings[i];
      const std::string at = where + " binding " + std::to_string(i);
      const GameObject* target = b.target.get();
      if (!target) {
        report(at + " has no target object");
        continue;
      }
      const ClassInfo* cls = registry_.find(b.className);
      if (!cls) {
        report(at + " names unknown class \"" + b.className + "\"");
        continue;
      }
      // No `continue` here: the class is known from the registry, so the operation and its
      // argument can still be checked although the target lacks the component.
      if (!target->getComponent(b.className))
        report(at + " targets " + target->path() + " which has no " + b.className);
      const OpInfo* op = cls->op(b.operation);
      if (!op) {
        report(at + " calls " + b.className + "." + b.operation +
               " which is not an operation of that class");
        continue;
      }
      // The target must really have the component for the operation to count as a way out; naming
      // a class that could leave the scene is not enough.
      if (op->leavesScene && target->getComponent(b.className)) leadsOut_ = true;
      const ArgKind arg = op->arg();
      // The tests form one chain, so a binding gets at most one finding about its argument.
      if (!op->takesAtMostOneArgument())
        report(at + " calls " + b.className + "." + b.operation + " which takes " +
               opSignature(*op) + "; a binding passes one argument at most");
      else if (arg == ArgKind::None && b.hasArgument)
        report(at + " passes \"" + b.argument + "\" to " + b.className + "." + b.operation +
               " which takes no argument");
      // A binding without an argument is handed the caller's value (a slider's), or zero.
      else if (b.hasArgument && arg != ArgKind::None && arg != ArgKind::String &&
               !parsesAs(arg, b.argument))
        report(at + " passes \"" + b.argument + "\" to " + b.className + "." + b.operation +
               " which takes " + (arg == ArgKind::Int ? "an " : "a ") + argKindName(arg) +
               " argument");
    }
  }

  const ContentFolder& folder_;
  const ClassRegistry& registry_;
  const SceneAssets& assets_;
  assets::AssetLibrary& library_;
  std::string file_;
  std::vector<Finding>& out_;
  // Set by each public check before it reports; report() copies it into the finding.
  std::string path_;
  bool leadsOut_ = false;
};

// Every clip the scene lists must have a sound file the game can play, as long as the scene
// says it is when it says so: the file's length is the one the game goes by.
void checkClipFiles(const ContentFolder& folder, const SceneAssets& assets, const std::string& file,
                    std::vector<Finding>& out) {
  // Clips are looked up in the "sounds" folder under the content root. The findings carry no
  // object path, as the list belongs to the scene and not to one object.
  if (assets.audio.empty()) return;
  ClipLibrary clips;
  clips.setFolder(folder.root() / "sounds");
  for (const AudioClipAsset& asset : assets.audio) {
    const ClipFile& clip = clips.find(asset.name);
    const std::string named = "audio clip \"" + asset.name + "\" ";
    if (!clip.playable()) {
      out.push_back({file, "", named + clip.problem});
      continue;
    }
    const double seconds = clip.info.seconds();
    // A scene that gives no length has nothing to compare. With the slack of 0.001, 1.235 s
    // written for a file of 1.2345 s passes, while 1.24 s is reported.
    if (asset.length && std::abs(seconds - *asset.length) > kClipLengthSlack) {
      char text[96];
      std::snprintf(text, sizeof text, "is given %g s in the scene but its file lasts %g s",
                    static_cast<double>(*asset.length), seconds);
      out.push_back({file, "", named + text + " (" + clip.path.string() + ")"});
    }
  }
}

}  // namespace

std::vector<Finding> checkScene(const ContentFolder& folder, const ClassRegistry& registry,
                                const std::string& sceneName, const SceneCheck& sceneCheck) {
  std::vector<Finding> out;
  ContentScenes scenes(folder, registry);
  LevelError error;
  auto doc = scenes.read(sceneName, &error);
  // A scene that cannot be read gives this single finding, since there are no objects to check.
  if (!doc) {
    out.push_back({error.file, "",
                   (error.pointer.empty() ? "" : "at " + error.pointer + ": ") + error.message});
    return out;
  }
  // Built but never started: the objects exist with their fields, no game code runs.
  EngineConfig config;
  config.registry = &registry;
  Engine engine(std::move(config));
  engine.beginSceneBuild();
  const std::vector<GameObject*> made = doc->build(engine);
  SceneChecker checker(folder, registry, doc->assets(), *scenes.assetLibrary(), doc->file(), out);
  checker.textureFiles();
  for (const auto& site : doc->components()) {
    // A site gives the object's position among those built and the component's position on that
    // object, so both lookups rely on the order in which build() made them.
    const Component& c = *made[site.object]->components()[site.index];
    checker.component(site.objectPath, *made[site.object], c, *site.cls);
    if (const auto* r = dynamic_cast<const ModelRenderer*>(&c))
      checker.modelClips(site.objectPath, *made[site.object], *r);
  }
  checkClipFiles(folder, doc->assets(), doc->file(), out);
  // Must stay after the loop over the components: before it the flag is still false for every
  // scene.
  if (!checker.leadsOut())
    out.push_back({doc->file(), "",
                   "a player who enters this scene can never leave it: nothing in it loads a "
                   "scene or quits (a button or trigger bound to such an operation, a "
                   "completion trigger or timer with a scene to load, a pause screen)"});
  // An empty function means that the caller has no check of its own. It runs last, so what it does
  // to the engine cannot affect the checks above.
  if (sceneCheck)
    for (auto& [path, what] : sceneCheck(engine))
      out.push_back({doc->file(), std::move(path), std::move(what)});
  return out;
}

std::vector<Finding> checkContent(const ContentFolder& folder, const ClassRegistry& registry,
                                  const SceneCheck& sceneCheck) {
  std::vector<Finding> out;
  // A scene that is refused adds its finding and the loop goes on to the next one. An empty build
  // list gives no findings.
  for (const std::string& name : folder.buildList()) {
    auto found = checkScene(folder, registry, name, sceneCheck);
    out.insert(out.end(), found.begin(), found.end());
  }
  return out;
}

}  // namespace platform::level
