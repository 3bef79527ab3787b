/*
 * Reads a scene into two flat arrays, object nodes and component nodes, that refer to each other
 * by index, and later builds live game objects from them. parse() reads assets, then objects, then
 * templates, and converts field values only after that, since a reference may name an object
 * further down the file. Errors on the way are thrown as ReadError and caught in parse(). build()
 * is const and keeps the same shape: first it creates the objects and components, then it sets
 * fields with references bound to what was made, and last it switches off inactive objects.
 */
#include "platform/level/scene_document.h"

#include <unordered_map>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/level/json_to_value.h"
#include "platform/level/json_tree.h"

namespace platform::level {

namespace {

// A reference in a read document names the document's own parts: a handle without an
// engine, with this generation and the part's place in the document as its index (the
// object's node, or the component's). build() puts the built parts' handles in their place.
constexpr std::uint32_t kDocumentPart = 0xffffffffu;

// Being null is not enough to tell, since an empty reference is null too; the generation marks the
// ones that build() must bind.
bool isDocumentPart(const ObjectRef& r) { return r.isNull() && r.generation() == kDocumentPart; }
bool isDocumentPart(const ComponentRef& r) { return r.isNull() && r.generation() == kDocumentPart; }

// Whether a value holds a reference to a part of the document, so build() has to bind it.
bool refersToParts(const Value& v) {
  if (v.is<ObjectRef>()) return isDocumentPart(v.as<ObjectRef>());
  if (v.is<ComponentRef>()) return isDocumentPart(v.as<ComponentRef>());
  // References can sit at any depth inside lists and records, so both are searched recursively, as
  // bind() walks them later.
  if (v.is<ValueList>()) {
    for (const Value& e : v.as<ValueList>())
      if (refersToParts(e)) return true;
  }
  if (v.is<ValueRecord>()) {
    for (const auto& [k, e] : v.as<ValueRecord>())
      if (refersToParts(e)) return true;
  }
  return false;
}

// One converted value, ready to be set on a component. The refersToParts flag is worked out once
// while reading, so build() sends only marked values through bind().
struct FieldSetting {
  const FieldInfo* field;
  Value value;
  bool refersToParts;
};

// One component as read. The pair (object, place) finds the built component as
// made[object]->components()[place], so build() has to add an object's components in the order
// they were read.
struct ComponentNode {
  const ClassInfo* cls = nullptr;
  bool enabled = true;
  std::uint32_t object = 0;  // its object's node
  std::uint32_t place = 0;   // its place among that object's components
  JsonValue json;            // while reading
  std::vector<FieldSetting> fields;
};

// Both are negative, so `parent < 0` means a root, while two distinct values let "/Lamp" and
// "@Lamp" exist side by side in byPlace.
constexpr int kRoots = -1, kTemplateRoots = -2;

// One object or template part; the defaults stand for keys the file leaves out. A node's parent
// has a smaller index than the node itself, which build() depends on.
struct ObjectNode {
  std::string name, tag = "Untagged";
  // This is -1 for template roots as well: readObjects() passes -1 for both lists, and isTemplate
  // tells them apart. kTemplateRoots is used only in PlaceKey lookups.
  int parent = kRoots;
  bool isTemplate = false;
  int layer = 0;
  bool active = true;
  Vec3 position, rotation, scale = Vec3::one();
  // The object's components are the run from firstComponent up to, not including, firstComponent +
  // componentCount in Impl::components.
  std::uint32_t firstComponent = 0, componentCount = 0;
  JsonValue json;  // while reading
};

// An object's name under its parent (kRoots, kTemplateRoots or a node); the name's view
// lives in the JSON tree, which outlasts the reading.
struct PlaceKey {
  int parent;
  std::string_view name;
  bool operator==(const PlaceKey&) const = default;
};
struct PlaceHash {
  std::size_t operator()(const PlaceKey& k) const noexcept {
    // Adding 2 keeps the number from going negative before the cast: kTemplateRoots gives 0,
    // kRoots 1 and node 0 gives 2.
    return std::hash<std::string_view>{}(k.name) * 31u + static_cast<std::size_t>(k.parent + 2);
  }
};

// Thrown inside the reader only; parse() turns it into a LevelError.
struct ReadError {
  // Holds a JSON handle, so it has to be caught while the tree is still alive; parse() declares
  // the tree outside its try block for that.
  ValueError error;
};

// When a required key is absent there is no value to point at, so `at` is the object that lacks it
// and missingKey names the key.
[[noreturn]] void fail(JsonValue at, std::string message, std::string missingKey = {}) {
  throw ReadError{ValueError{at, std::move(message), std::move(missingKey)}};
}

// Callers check that `j` is an object first. The list of allowed keys is put together only on
// failure, in the form "name", "length".
void onlyKeys(JsonValue j, std::initializer_list<std::string_view> keys) {
  for (JsonValue member : j) {
    bool known = false;
    for (std::string_view k : keys) known |= member.key() == k;
    if (!known) {
      std::string list;
      for (std::string_view k : keys) {
        list += list.empty() ? "\"" : ", \"";
        list += k;
        list += '"';
      }
      fail(member, "unknown key; expected one of " + list);
    }
  }
}

Vec3 vec3(JsonValue j) {
  // Exactly three elements are required here, so the loop below fills the whole of v and its index
  // never passes 2.
  if (!j.isArray() || j.size() != 3) fail(j, std::string("expected [x, y, z], found ") + j.kind());
  float v[3];
  std::size_t i = 0;
  for (JsonValue e : j) {
    if (!e.isNumber()) fail(e, "expected a number");
    // A number can be valid JSON and still not fit: 1e39 is beyond the range of a float.
    if (!floatFrom(e, v[i++])) fail(e, "expected a finite number that fits a float");
  }
  return {v[0], v[1], v[2]};
}

}  // namespace

struct SceneDocument::Impl {
  std::string file;
  SceneAssets assets;
  std::vector<ObjectNode> nodes;
  std::vector<ComponentNode> components;
  // Borrowed from the caller of parse(), not owned. The class and field pointers kept in the nodes
  // come from this registry and are used again by build(), so the registry must outlive the
  // document.
  const ClassRegistry* registry = nullptr;
  const ProjectSettings* project = nullptr;

  // While reading only.
  std::unordered_map<PlaceKey, std::uint32_t, PlaceHash> byPlace;
  // Whether a component-reference field of this type takes components of this class.
  std::unordered_map<const TypeInfo*, std::unordered_map<const ClassInfo*, bool>> accepted;

  // Climbs from the node to its root, collecting names, then writes them in reverse. A node B
  // under A gives "/A/B", or "@A/B" in a template. It needs only names and parents, so it still
  // works once the JSON handles are cleared.
  std::string pathOf(std::size_t node) const {
    std::vector<const std::string*> names;
    const ObjectNode* n = &nodes[node];
    for (;;) {
      names.push_back(&n->name);
      if (n->parent < 0) break;
      n = &nodes[static_cast<std::size_t>(n->parent)];
    }
    // The loop ended on the root, so n is the topmost object here.
    std::string path = n->isTemplate ? "@" : "/";
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
      if (it != names.rbegin()) path += '/';
      path += **it;
    }
    return path;
  }

  // The node at a path as level files write it ("/A/B", "@Template/Part"), or -1.
  int findPath(std::string_view path) const {
    if (path.empty() || (path.front() != '/' && path.front() != '@')) return -1;
    int parent = path.front() == '/' ? kRoots : kTemplateRoots;
    path.remove_prefix(1);
    // Each turn looks up one name under the node found so far: "/A/B" asks for A under kRoots,
    // then B under A's node. A trailing slash leaves an empty last name, which no object can have,
    // so the path is not found.
    for (;;) {
      const std::size_t slash = path.find('/');
      const auto it = byPlace.find(PlaceKey{parent, path.substr(0, slash)});
      if (it == byPlace.end()) return -1;
      parent = static_cast<int>(it->second);
      if (slash == std::string_view::npos) return parent;
      path.remove_prefix(slash + 1);
    }
  }

  void readAssets(JsonValue j) {
    if (!j.isObject()) fail(j, "expected an object");
    onlyKeys(j, {"textures", "audio", "meshes"});
    if (const JsonValue t = j.find("textures"); t.exists()) {
      if (!t.isArray()) fail(t, "expected an array of texture names");
      for (JsonValue name : t) {
        if (!name.isString()) fail(name, "expected a name");
        assets.textures.emplace_back(name.string());
      }
    }
    if (const JsonValue a = j.find("audio"); a.exists()) {
      if (!a.isArray()) fail(a, "expected an array of clips");
      for (JsonValue clip : a) {
        const JsonValue name = clip.find("name"), length = clip.find("length");
        if (!clip.isObject() || !name.isString() || (length.exists() && !length.isNumber()))
          fail(clip,
               "expected a clip {\"name\": \"...\"} or {\"name\": \"...\", \"length\": seconds}");
        onlyKeys(clip, {"name", "length"});
        AudioClipAsset asset{std::string(name.string()), std::nullopt};
        if (length.exists()) {
          float seconds = 0;
          // Written as !(seconds >= 0) so that a NaN would be refused along with negative lengths.
          // A clip without a length keeps nullopt, which stays distinct from a length of 0.
          if (!floatFrom(length, seconds) || !(seconds >= 0))
            fail(length, "expected a length of zero or more seconds");
          asset.length = seconds;
        }
        assets.audio.push_back(std::move(asset));
      }
    }
    if (const JsonValue m = j.find("meshes"); m.exists()) {
      if (!m.isObject()) fail(m, "expected an object of mesh name to mesh");
      for (JsonValue mesh : m) {
        const JsonValue vertices = mesh.find("vertices"), indices = mesh.find("indices");
        if (!mesh.isObject() || !vertices.exists() || !indices.exists())
          fail(mesh, "expected {\"vertices\": [[x, y, z], ...], \"indices\": [i, ...]}");
        onlyKeys(mesh, {"vertices", "indices"});
        MeshAsset out;
        // Vertices are read before indices because each index is checked against the finished
        // vertex count.
        if (!vertices.isArray()) fail(vertices, "expected an array of [x, y, z]");
        out.vertices.reserve(vertices.size());
        for (JsonValue v : vertices) out.vertices.push_back(vec3(v));
        // An empty array passes, as 0 is a multiple of 3; five indices are refused.
        if (!indices.isArray() || indices.size() % 3 != 0)
          fail(indices, "expected an array of vertex indices, three per triangle");
        out.indices.reserve(indices.size());
        for (JsonValue index : indices) {
          if (!index.isInteger()) fail(index, "expected a vertex index");
          const std::int64_t n = index.integer();
          // With 4 vertices the valid indices are 0 to 3. The check is done in 64 bits, before the
          // value is narrowed to int.
          if (n < 0 || n >= static_cast<std::int64_t>(out.vertices.size()))
            fail(index, "vertex index " + std::to_string(n) + " is out of range (the mesh has " +
                            std::to_string(out.vertices.size()) + " vertices)");
          out.indices.push_back(static_cast<int>(n));
        }
        assets.meshes[std::string(mesh.key())] = std::move(out);
      }
    }
  }

  // Reads one object without its children; returns its node.
  std::uint32_t readObject(JsonValue j, int parent, bool isTemplate) {
    if (!j.isObject()) fail(j, std::string("expected an object, found ") + j.kind());
    onlyKeys(j, {"name", "tag", "layer", "active", "position", "rotation", "scale", "components",
                 "children"});
    ObjectNode n;
    n.json = j;
    n.parent = parent;
    n.isTemplate = isTemplate;
    const JsonValue name = j.find("name");
    // A name that is present but wrong is reported at the name itself, a missing one at the object
    // together with the key "name".
    if (!name.isString() || name.string().empty())
      name.exists() ? fail(name, "expected a non-empty object name")
                    : fail(j, "expected a non-empty object name", "name");
    const std::string_view nameText = name.string();
    // These characters have a meaning in paths: '/' separates names and a leading '@' marks a
    // template, so a name holding them could not be found again by findPath(). front() is valid
    // because an empty name was refused above.
    if (nameText.find('/') != std::string_view::npos || nameText.front() == '@')
      fail(name, "an object name may not hold '/' or start with '@'");
    n.name = nameText;
    if (const JsonValue tag = j.find("tag"); tag.exists()) {
      if (!tag.isString()) fail(tag, "expected a tag name");
      n.tag = tag.string();
      if (!project->knowsTag(n.tag))
        fail(tag, "tag \"" + n.tag + "\" is not one of the project's tags");
    }
    if (const JsonValue layer = j.find("layer"); layer.exists()) {
      if (!layer.isInteger() || layer.integer() < 0 || layer.integer() > 31)
        fail(layer, "expected a layer number 0 to 31");
      n.layer = static_cast<int>(layer.integer());
    }
    if (const JsonValue active = j.find("active"); active.exists()) {
      if (!active.isBool()) fail(active, "expected true or false");
      n.active = active.boolean();
    }
    if (const JsonValue v = j.find("position"); v.exists()) n.position = vec3(v);
    if (const JsonValue v = j.find("rotation"); v.exists()) n.rotation = vec3(v);
    if (const JsonValue v = j.find("scale"); v.exists()) n.scale = vec3(v);
    // The index this node will have. It holds because nothing else is added to nodes before the
    // push at the end, and the components below already record it.
    const auto self = static_cast<std::uint32_t>(nodes.size());
    const int under = parent >= 0 ? parent : (isTemplate ? kTemplateRoots : kRoots);
    // The key uses nameText, a view into the JSON tree, and not n.name, whose characters may move
    // when the node is moved into the vector. Only siblings clash: two Lamps under one Room fail,
    // while Lamps under different parents are fine.
    if (const auto [it, added] = byPlace.emplace(PlaceKey{under, nameText}, self); !added) {
      // pathOf() looks the node up by index, so it has to be in the vector first.
      nodes.push_back(std::move(n));  // for the path in the message
      fail(name, "two objects have the path \"" + pathOf(self) + "\" (the other is at " +
                     nodes[it->second].json.pointer() + ")");
    }
    // Children are read only after this call returns, so this object's components form one
    // unbroken run starting here.
    n.firstComponent = static_cast<std::uint32_t>(components.size());
    if (const JsonValue comps = j.find("components"); comps.exists()) {
      if (!comps.isArray()) fail(comps, "expected an array of components");
      for (JsonValue c : comps) {
        if (!c.isObject()) fail(c, std::string("expected a component object, found ") + c.kind());
        onlyKeys(c, {"class", "enabled", "fields"});
        const JsonValue cls = c.find("class");
        if (!cls.isString())
          cls.exists() ? fail(cls, "expected a class name")
                       : fail(c, "expected a class name", "class");
        ComponentNode cn;
        cn.json = c;
        cn.object = self;
        // Places count 0, 1, 2 in file order, and the count ends as the object's number of
        // components.
        cn.place = n.componentCount++;
        cn.cls = registry->find(cls.string());
        if (!cn.cls) fail(cls, "unknown class \"" + std::string(cls.string()) + "\"");
        if (const JsonValue enabled = c.find("enabled"); enabled.exists()) {
          if (!enabled.isBool()) fail(enabled, "expected true or false");
          cn.enabled = enabled.boolean();
        }
        // Only the shape is checked now. The values wait for readFields(), when every path a
        // reference might use is known.
        if (const JsonValue fields = c.find("fields"); fields.exists() && !fields.isObject())
          fail(fields, "expected an object of field values");
        components.push_back(std::move(cn));
      }
    }
    nodes.push_back(std::move(n));
    return self;
  }

  // Every object of one list, parents before their children, in file order. A stack of
  // open child lists instead of recursion: the depth is the file's.
  void readObjects(JsonValue list, bool isTemplate) {
    if (!list.isArray()) fail(list, "expected an array of objects");
    struct Open {
      JsonValue::Iterator next, end;
      int parent;
    };
    // The top-level list has no parent node, hence -1; a nested list carries the index of the
    // object that owns it.
    std::vector<Open> open{{list.begin(), list.end(), -1}};
    while (!open.empty()) {
      Open& top = open.back();
      if (!(top.next != top.end)) {
        open.pop_back();
        continue;
      }
      const JsonValue j = *top.next;
      // Step on before any child list is pushed: push_back() may move the stack and leave `top`
      // dangling, and this list must resume at the next sibling. The order is depth first, so A
      // with child B, followed by C, becomes nodes 0, 1 and 2.
      ++top.next;
      const int self = static_cast<int>(readObject(j, top.parent, isTemplate));
      if (const JsonValue kids = j.find("children"); kids.exists()) {
        if (!kids.isArray()) fail(kids, "expected an array of objects");
        open.push_back({kids.begin(), kids.end(), self});
      }
    }
  }

  // A type without an accepts function takes any component. Otherwise the answer comes from asking
  // about a freshly created, detached component, and is remembered per type and class so that one
  // probe serves every field with the same pair.
  bool accepts(const TypeInfo& type, const ClassInfo& cls) {
    if (!type.accepts) return true;
    auto& byClass = accepted[&type];
    const auto it = byClass.find(&cls);
    if (it != byClass.end()) return it->second;
    const auto probe = cls.create();
    return byClass[&cls] = type.accepts(probe.get());
  }

  // Turns a written reference into a document part: a null handle whose index is the node's or the
  // component's place in its array. On failure it sets *error and returns an empty value.
  Value resolve(const ReferenceText& ref, const TypeInfo& type, std::string* error) {
    const int node = findPath(ref.path);
    if (node < 0) {
      *error = "dangling reference: no object has the path \"" + std::string(ref.path) + "\"";
      return Value();
    }
    const ObjectNode& n = nodes[static_cast<std::size_t>(node)];
    if (type.kind == TypeKind::Object)
      return Value(ObjectRef(nullptr, static_cast<std::uint32_t>(node), kDocumentPart));
    // A component reference: the object's first component of that class.
    for (std::uint32_t i = n.firstComponent; i < n.firstComponent + n.componentCount; ++i) {
      if (components[i].cls->name != ref.className) continue;
      // Acceptance depends on the class alone, so a later component of the same class would get
      // the same answer and the search can stop.
      if (!accepts(type, *components[i].cls)) break;
      return Value(ComponentRef(nullptr, i, kDocumentPart));
    }
    *error = "dangling reference: \"" + std::string(ref.path) + "\" has no component of class \"" +
             std::string(ref.className) + "\" that this field accepts";
    return Value();
  }

  // Every field value of every component, converted once and kept for build().
  void readFields() {
    const ReferenceResolver resolver = [this](const ReferenceText& r, const TypeInfo& t,
                                              std::string* e) { return resolve(r, t, e); };
    for (ComponentNode& cn : components) {
      // The component's JSON handle was stored by readObject() and is still valid here, because
      // parse() clears it only after validation.
      const JsonValue fields = cn.json.find("fields");
      if (!fields.exists()) continue;
      cn.fields.reserve(fields.size());
      for (JsonValue value : fields) {
        const FieldInfo* f = cn.cls->field(value.key());
        if (!f) {
          std::string names;
          // Gathers the class's field names for the message, so that a misspelt key can be
          // compared with the real ones.
          for (const auto& fi : cn.cls->fields) names += (names.empty() ? "" : ", ") + fi.name;
          fail(value,
               "unknown field of class \"" + cn.cls->name + "\"" +
                   (names.empty() ? std::string(" (it has no fields)") : "; it has " + names));
        }
        Value v;
        ValueError error;
        if (!jsonToValue(value, *f->type, resolver, v, error)) throw ReadError{std::move(error)};
        const bool refers = refersToParts(v);
        // Field settings keep the file's order, and both validateComponents() and build() set them
        // in that order.
        cn.fields.push_back({f, std::move(v), refers});
      }
    }
  }

  // Classes that check their own data (state names, clip names) see a detached component
  // with every field set; references read as empty there.
  void validateComponents() const {
    for (const ComponentNode& cn : components) {
      // The check is optional; a class without one is skipped and no probe is created for it.
      if (!cn.cls->validate) continue;
      auto probe = cn.cls->create();
      for (const FieldSetting& s : cn.fields) s.field->set(probe.get(), s.value);
      std::string why = cn.cls->validate(*probe);
      // An empty string means the data passed. The check returns only text, so the error points at
      // the whole component and not at one field.
      if (!why.empty()) fail(cn.json, cn.cls->name + ": " + why);
    }
  }

  // The value with the document's parts replaced by the built ones.
  Value bind(const Value& v, const std::vector<GameObject*>& made) const {
    // A node's index is also its index in `made`, so the lookup is direct.
    if (v.is<ObjectRef>() && isDocumentPart(v.as<ObjectRef>()))
      return Value(made[v.as<ObjectRef>().index()]->ref());
    // A component goes through its node: if component 5 was read as object 2, place 1, the result
    // is made[2]->components()[1].
    if (v.is<ComponentRef>() && isDocumentPart(v.as<ComponentRef>())) {
      const ComponentNode& cn = components[v.as<ComponentRef>().index()];
      return Value(made[cn.object]->components()[cn.place]->ref());
    }
    // Containers are rebuilt element by element, in order and with the same keys, because a
    // reference may sit inside any of them; the stored value stays unbound for the next build.
    if (v.is<ValueList>()) {
      ValueList out;
      out.reserve(v.as<ValueList>().size());
      for (const Value& e : v.as<ValueList>()) out.push_back(bind(e, made));
      return Value(std::move(out));
    }
    if (v.is<ValueRecord>()) {
      ValueRecord out;
      out.reserve(v.as<ValueRecord>().size());
      for (const auto& [k, e] : v.as<ValueRecord>()) out.emplace_back(k, bind(e, made));
      return Value(std::move(out));
    }
    return v;
  }
};

SceneDocument::SceneDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here and not in the header, because destroying or moving the unique_ptr needs the
// complete Impl.
SceneDocument::~SceneDocument() = default;
SceneDocument::SceneDocument(SceneDocument&&) noexcept = default;
SceneDocument& SceneDocument::operator=(SceneDocument&&) noexcept = default;

std::unique_ptr<SceneDocument> SceneDocument::parse(std::string_view text, const std::string& file,
                                                    const ProjectSettings& project,
                                                    const ClassRegistry& registry,
                                                    LevelError* error) {
  // The tree must live through all the reading below, catch block included: nodes hold handles
  // into it, byPlace holds views of its strings, and an error asks it for its pointer.
  auto tree = JsonTree::parse(text, file, error);
  if (!tree) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->file = file;
  impl->registry = &registry;
  impl->project = &project;
  try {
    const JsonValue j = tree->root();
    if (!j.isObject()) fail(j, std::string("expected a scene object, found ") + j.kind());
    onlyKeys(j, {"assets", "objects", "templates"});
    if (const JsonValue assets = j.find("assets"); assets.exists()) impl->readAssets(assets);
    if (const JsonValue objects = j.find("objects"); objects.exists())
      impl->readObjects(objects, false);
    if (const JsonValue templates = j.find("templates"); templates.exists())
      impl->readObjects(templates, true);
    // Has to follow both readObjects() calls, since an object may refer to a template and the
    // other way round. Validation comes after it because it needs the converted values.
    impl->readFields();
    impl->validateComponents();
  } catch (const ReadError& e) {
    if (error) *error = LevelError{file, e.error.pointer(), e.error.message};
    return nullptr;
  }
  // The tree goes now: nothing read from it points into it any more.
  impl->byPlace.clear();
  impl->accepted.clear();
  // Clears the handles so that none is left dangling when the tree is destroyed on return.
  for (auto& n : impl->nodes) n.json = {};
  for (auto& c : impl->components) c.json = {};
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<SceneDocument>(new SceneDocument(std::move(impl)));
}

std::vector<GameObject*> SceneDocument::build(Engine& engine) const {
  const Impl& d = *impl_;
  // Filled in node order, so made[i] is the object built from node i; bind() and
  // ComponentSite::object both count on that.
  std::vector<GameObject*> made(d.nodes.size(), nullptr);
  for (std::size_t i = 0; i < d.nodes.size(); ++i) {
    const ObjectNode& n = d.nodes[i];
    // The parent was read earlier and has a smaller index, so its entry is already filled.
    GameObject* parent = n.parent < 0 ? nullptr : made[static_cast<std::size_t>(n.parent)];
    GameObject& o =
        n.isTemplate ? engine.createTemplate(n.name, parent) : engine.createObject(n.name, parent);
    if (n.tag != "Untagged") o.setTag(n.tag);
    if (n.layer != 0) o.setLayer(n.layer);
    o.setLocalPosition(n.position);
    o.setLocalRotation(Quat::euler(n.rotation));
    o.setLocalScale(n.scale);
    // Adding in reading order is what makes a component's place match its position in
    // components().
    for (std::uint32_t c = n.firstComponent; c < n.firstComponent + n.componentCount; ++c) {
      Component* added = o.addComponent(d.components[c].cls->create());
      added->setEnabled(d.components[c].enabled);
    }
    made[i] = &o;
  }
  // Fields wait for a second pass because a reference may point to an object or component created
  // later than the one holding it.
  for (const ComponentNode& cn : d.components) {
    Component* target = made[cn.object]->components()[cn.place].get();
    for (const FieldSetting& s : cn.fields)
      s.field->set(target, s.refersToParts ? d.bind(s.value, made) : s.value);
  }
  // Inactive flags last, so that activity is decided with the whole tree in place.
  for (std::size_t i = 0; i < d.nodes.size(); ++i)
    if (!d.nodes[i].active) made[i]->setActive(false);
  return made;
}

const SceneAssets& SceneDocument::assets() const { return impl_->assets; }
const std::string& SceneDocument::file() const { return impl_->file; }

// Lists components in reading order. Paths are worked out afresh on each call, and `object` can be
// used directly as an index into the vector from build().
std::vector<SceneDocument::ComponentSite> SceneDocument::components() const {
  std::vector<ComponentSite> out;
  out.reserve(impl_->components.size());
  for (const ComponentNode& cn : impl_->components)
    out.push_back({impl_->pathOf(cn.object), cn.cls, cn.object, cn.place});
  return out;
}

}  // namespace platform::level
