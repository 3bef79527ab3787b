#include "platform/level/scene_document.h"

#include <unordered_map>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/level/json_document.h"
#include "platform/level/json_to_value.h"

namespace platform::level {

namespace {

struct ComponentNode {
  const Json* json = nullptr;
  std::string pointer;
  const ClassInfo* cls = nullptr;
  bool enabled = true;
};

struct ObjectNode {
  const Json* json = nullptr;
  std::string pointer;
  std::string path;
  int parent = -1;
  bool isTemplate = false;
  std::string name, tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position, rotation, scale = Vec3::one();
  std::vector<ComponentNode> components;
};

// Thrown inside the reader only; parse() turns it into a LevelError.
struct ReadError {
  std::string pointer, message;
};

}  // namespace

struct SceneDocument::Impl {
  std::string file;
  Json json;
  SceneAssets assets;
  std::vector<ObjectNode> nodes;
  std::unordered_map<std::string, int> byPath;
  const ClassRegistry* registry = nullptr;

  [[noreturn]] static void fail(std::string pointer, std::string message) {
    throw ReadError{std::move(pointer), std::move(message)};
  }

  static void onlyKeys(const Json& j, const std::string& ptr,
                       std::initializer_list<const char*> keys) {
    for (const auto& [key, value] : j.items()) {
      bool known = false;
      for (const char* k : keys) known |= key == k;
      if (!known) {
        std::string list;
        for (const char* k : keys) list += std::string(list.empty() ? "" : ", ") + "\"" + k + "\"";
        fail(ptr + "/" + pointerKey(key), "unknown key; expected one of " + list);
      }
    }
  }

  static Vec3 vec3(const Json& j, const std::string& ptr) {
    if (!j.is_array() || j.size() != 3) fail(ptr, "expected [x, y, z], found " + jsonKind(j));
    float v[3];
    for (std::size_t i = 0; i < 3; ++i) {
      if (!j[i].is_number()) fail(ptr + "/" + std::to_string(i), "expected a number");
      v[i] = j[i].get<float>();
      if (!std::isfinite(v[i])) fail(ptr + "/" + std::to_string(i), "expected a finite number");
    }
    return {v[0], v[1], v[2]};
  }

  void readAssets(const Json& j) {
    if (!j.is_object()) fail("/assets", "expected an object");
    onlyKeys(j, "/assets", {"textures", "audio", "meshes"});
    if (j.contains("textures")) {
      const Json& t = j["textures"];
      if (!t.is_array()) fail("/assets/textures", "expected an array of texture names");
      for (std::size_t i = 0; i < t.size(); ++i) {
        if (!t[i].is_string()) fail("/assets/textures/" + std::to_string(i), "expected a name");
        assets.textures.push_back(t[i].get<std::string>());
      }
    }
    if (j.contains("audio")) {
      const Json& a = j["audio"];
      if (!a.is_array()) fail("/assets/audio", "expected an array of clips");
      for (std::size_t i = 0; i < a.size(); ++i) {
        const std::string ptr = "/assets/audio/" + std::to_string(i);
        if (!a[i].is_object() || !a[i].contains("name") || !a[i]["name"].is_string() ||
            !a[i].contains("length") || !a[i]["length"].is_number())
          fail(ptr, "expected a clip {\"name\": \"...\", \"length\": seconds}");
        onlyKeys(a[i], ptr, {"name", "length"});
        const float length = a[i]["length"].get<float>();
        if (!(length >= 0) || !std::isfinite(length))
          fail(ptr + "/length", "expected a length of zero or more seconds");
        assets.audio.push_back({a[i]["name"].get<std::string>(), length});
      }
    }
    if (j.contains("meshes")) {
      const Json& m = j["meshes"];
      if (!m.is_object()) fail("/assets/meshes", "expected an object of mesh name to mesh");
      for (const auto& [name, mesh] : m.items()) {
        const std::string ptr = "/assets/meshes/" + pointerKey(name);
        if (!mesh.is_object() || !mesh.contains("vertices") || !mesh.contains("indices"))
          fail(ptr, "expected {\"vertices\": [[x, y, z], ...], \"indices\": [i, ...]}");
        onlyKeys(mesh, ptr, {"vertices", "indices"});
        MeshAsset out;
        const Json& v = mesh["vertices"];
        if (!v.is_array()) fail(ptr + "/vertices", "expected an array of [x, y, z]");
        for (std::size_t i = 0; i < v.size(); ++i)
          out.vertices.push_back(vec3(v[i], ptr + "/vertices/" + std::to_string(i)));
        const Json& idx = mesh["indices"];
        if (!idx.is_array() || idx.size() % 3 != 0)
          fail(ptr + "/indices", "expected an array of vertex indices, three per triangle");
        for (std::size_t i = 0; i < idx.size(); ++i) {
          const std::string ip = ptr + "/indices/" + std::to_string(i);
          if (!idx[i].is_number_integer()) fail(ip, "expected a vertex index");
          const auto n = idx[i].get<std::int64_t>();
          if (n < 0 || n >= static_cast<std::int64_t>(out.vertices.size()))
            fail(ip, "vertex index " + std::to_string(n) + " is out of range (the mesh has " +
                         std::to_string(out.vertices.size()) + " vertices)");
          out.indices.push_back(static_cast<int>(n));
        }
        assets.meshes[name] = std::move(out);
      }
    }
  }

  void readObject(const Json& j, const std::string& ptr, int parent, bool isTemplate,
                  const ProjectSettings& project) {
    if (!j.is_object()) fail(ptr, "expected an object, found " + jsonKind(j));
    onlyKeys(j, ptr,
             {"name", "tag", "layer", "active", "position", "rotation", "scale", "components",
              "children"});
    ObjectNode n;
    n.json = &j;
    n.pointer = ptr;
    n.parent = parent;
    n.isTemplate = isTemplate;
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
      fail(ptr + "/name", "expected a non-empty object name");
    n.name = j["name"].get<std::string>();
    if (n.name.find('/') != std::string::npos || n.name.front() == '@')
      fail(ptr + "/name", "an object name may not hold '/' or start with '@'");
    if (j.contains("tag")) {
      if (!j["tag"].is_string()) fail(ptr + "/tag", "expected a tag name");
      n.tag = j["tag"].get<std::string>();
      if (!project.knowsTag(n.tag))
        fail(ptr + "/tag", "tag \"" + n.tag + "\" is not one of the project's tags");
    }
    if (j.contains("layer")) {
      if (!j["layer"].is_number_integer() || j["layer"].get<std::int64_t>() < 0 ||
          j["layer"].get<std::int64_t>() > 31)
        fail(ptr + "/layer", "expected a layer number 0 to 31");
      n.layer = j["layer"].get<int>();
    }
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) fail(ptr + "/active", "expected true or false");
      n.active = j["active"].get<bool>();
    }
    if (j.contains("position")) n.position = vec3(j["position"], ptr + "/position");
    if (j.contains("rotation")) n.rotation = vec3(j["rotation"], ptr + "/rotation");
    if (j.contains("scale")) n.scale = vec3(j["scale"], ptr + "/scale");
    const std::string parentPath = parent < 0 ? "" : nodes[static_cast<std::size_t>(parent)].path;
    n.path = parent < 0 ? (isTemplate ? "@" : "/") + n.name : parentPath + "/" + n.name;
    if (auto it = byPath.find(n.path); it != byPath.end())
      fail(ptr + "/name", "two objects have the path \"" + n.path + "\" (the other is at " +
                              nodes[static_cast<std::size_t>(it->second)].pointer + ")");
    if (j.contains("components")) {
      const Json& comps = j["components"];
      if (!comps.is_array()) fail(ptr + "/components", "expected an array of components");
      for (std::size_t i = 0; i < comps.size(); ++i) {
        const std::string cp = ptr + "/components/" + std::to_string(i);
        const Json& c = comps[i];
        if (!c.is_object()) fail(cp, "expected a component object, found " + jsonKind(c));
        onlyKeys(c, cp, {"class", "enabled", "fields"});
        if (!c.contains("class") || !c["class"].is_string())
          fail(cp + "/class", "expected a class name");
        ComponentNode cn;
        cn.json = &c;
        cn.pointer = cp;
        cn.cls = registry->find(c["class"].get<std::string>());
        if (!cn.cls) fail(cp + "/class", "unknown class \"" + c["class"].get<std::string>() + "\"");
        if (c.contains("enabled")) {
          if (!c["enabled"].is_boolean()) fail(cp + "/enabled", "expected true or false");
          cn.enabled = c["enabled"].get<bool>();
        }
        if (c.contains("fields") && !c["fields"].is_object())
          fail(cp + "/fields", "expected an object of field values");
        n.components.push_back(cn);
      }
    }
    const int self = static_cast<int>(nodes.size());
    byPath.emplace(n.path, self);
    nodes.push_back(std::move(n));
    if (j.contains("children")) {
      const Json& kids = j["children"];
      if (!kids.is_array()) fail(ptr + "/children", "expected an array of objects");
      for (std::size_t i = 0; i < kids.size(); ++i)
        readObject(kids[i], ptr + "/children/" + std::to_string(i), self, isTemplate, project);
    }
  }

  // Resolves reference text against the file's own objects. With `made` null (checking
  // only) it answers whether the reference would resolve.
  Value resolve(const ReferenceText& ref, const TypeInfo& type, std::string* error,
                const std::vector<GameObject*>* made) const {
    auto it = byPath.find(ref.path);
    if (it == byPath.end()) {
      *error = "dangling reference: no object has the path \"" + ref.path + "\"";
      return Value();
    }
    const ObjectNode& node = nodes[static_cast<std::size_t>(it->second)];
    GameObject* obj = made ? (*made)[static_cast<std::size_t>(it->second)] : nullptr;
    if (type.kind == TypeKind::Object) return Value(obj ? obj->ref() : ObjectRef{});
    // A component reference: the object's first component of that class.
    for (std::size_t i = 0; i < node.components.size(); ++i) {
      if (node.components[i].cls->name != ref.className) continue;
      if (!obj) {
        auto probe = node.components[i].cls->create();
        if (type.accepts && !type.accepts(probe.get())) break;
        return Value(ComponentRef{});
      }
      Component* c = obj->components()[i].get();
      if (type.accepts && !type.accepts(c)) break;
      return Value(c->ref());
    }
    *error = "dangling reference: \"" + ref.path + "\" has no component of class \"" +
             ref.className + "\" that this field accepts";
    return Value();
  }

  // Converts every field value of one component and, when `target` is given, sets it.
  void applyComponentFields(const ComponentNode& cn, Component* target,
                            const ReferenceResolver& resolver) const {
    if (!cn.json->contains("fields")) return;
    for (const auto& [key, value] : (*cn.json)["fields"].items()) {
      const std::string fp = cn.pointer + "/fields/" + pointerKey(key);
      const FieldInfo* f = cn.cls->field(key);
      if (!f) {
        std::string names;
        for (const auto& fi : cn.cls->fields) names += (names.empty() ? "" : ", ") + fi.name;
        fail(fp, "unknown field of class \"" + cn.cls->name + "\"" +
                     (names.empty() ? std::string(" (it has no fields)") : "; it has " + names));
      }
      Value v;
      std::string errPtr, err;
      if (!jsonToValue(value, *f->type, fp, resolver, v, errPtr, err)) fail(errPtr, err);
      if (target) f->set(target, v);
    }
  }

  // Checks (made null) or sets every field value of every component.
  void applyFields(const std::vector<GameObject*>* made) const {
    const ReferenceResolver resolver = [&](const ReferenceText& r, const TypeInfo& t,
                                           std::string* e) { return resolve(r, t, e, made); };
    for (std::size_t o = 0; o < nodes.size(); ++o) {
      const ObjectNode& n = nodes[o];
      for (std::size_t ci = 0; ci < n.components.size(); ++ci)
        applyComponentFields(n.components[ci], made ? (*made)[o]->components()[ci].get() : nullptr,
                             resolver);
    }
  }

  // Classes that check their own data (state names, clip names) see a detached component
  // with every field set; references stay empty there.
  void validateComponents() const {
    const ReferenceResolver empty = [&](const ReferenceText& r, const TypeInfo& t, std::string* e) {
      return resolve(r, t, e, nullptr);
    };
    for (const ObjectNode& n : nodes) {
      for (const ComponentNode& cn : n.components) {
        if (!cn.cls->validate) continue;
        auto probe = cn.cls->create();
        applyComponentFields(cn, probe.get(), empty);
        std::string why = cn.cls->validate(*probe);
        if (!why.empty()) fail(cn.pointer, cn.cls->name + ": " + why);
      }
    }
  }
};

SceneDocument::SceneDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SceneDocument::~SceneDocument() = default;
SceneDocument::SceneDocument(SceneDocument&&) noexcept = default;
SceneDocument& SceneDocument::operator=(SceneDocument&&) noexcept = default;

std::unique_ptr<SceneDocument> SceneDocument::parse(const std::string& text,
                                                    const std::string& file,
                                                    const ProjectSettings& project,
                                                    const ClassRegistry& registry,
                                                    LevelError* error) {
  auto impl = std::make_unique<Impl>();
  impl->file = file;
  impl->registry = &registry;
  auto json = parseJson(text, file, error);
  if (!json) return nullptr;
  impl->json = std::move(*json);
  try {
    const Json& j = impl->json;
    if (!j.is_object()) Impl::fail("", "expected a scene object, found " + jsonKind(j));
    Impl::onlyKeys(j, "", {"assets", "objects", "templates"});
    if (j.contains("assets")) impl->readAssets(j["assets"]);
    for (const char* list : {"objects", "templates"}) {
      if (!j.contains(list)) continue;
      const Json& objs = j[list];
      const std::string ptr = std::string("/") + list;
      if (!objs.is_array()) Impl::fail(ptr, "expected an array of objects");
      for (std::size_t i = 0; i < objs.size(); ++i)
        impl->readObject(objs[i], ptr + "/" + std::to_string(i), -1,
                         std::string(list) == "templates", project);
    }
    impl->applyFields(nullptr);
    impl->validateComponents();
  } catch (const ReadError& e) {
    if (error) *error = LevelError{file, e.pointer, e.message};
    return nullptr;
  }
  return std::unique_ptr<SceneDocument>(new SceneDocument(std::move(impl)));
}

std::vector<GameObject*> SceneDocument::build(Engine& engine) const {
  const Impl& d = *impl_;
  std::vector<GameObject*> made(d.nodes.size(), nullptr);
  for (std::size_t i = 0; i < d.nodes.size(); ++i) {
    const ObjectNode& n = d.nodes[i];
    GameObject* parent = n.parent < 0 ? nullptr : made[static_cast<std::size_t>(n.parent)];
    GameObject& o =
        n.isTemplate ? engine.createTemplate(n.name, parent) : engine.createObject(n.name, parent);
    o.setTag(n.tag);
    o.setLayer(n.layer);
    o.setLocalPosition(n.position);
    o.setLocalRotation(Quat::euler(n.rotation));
    o.setLocalScale(n.scale);
    for (const ComponentNode& cn : n.components) {
      Component* c = o.addComponent(cn.cls->create());
      c->setEnabled(cn.enabled);
    }
    made[i] = &o;
  }
  d.applyFields(&made);
  // Inactive flags last, so that activity is decided with the whole tree in place.
  for (std::size_t i = 0; i < d.nodes.size(); ++i)
    if (!d.nodes[i].active) made[i]->setActive(false);
  return made;
}

const SceneAssets& SceneDocument::assets() const { return impl_->assets; }
const std::string& SceneDocument::file() const { return impl_->file; }

std::vector<SceneDocument::ComponentSite> SceneDocument::components() const {
  std::vector<ComponentSite> out;
  for (std::size_t o = 0; o < impl_->nodes.size(); ++o) {
    const auto& n = impl_->nodes[o];
    for (std::size_t i = 0; i < n.components.size(); ++i)
      out.push_back({n.path, n.components[i].cls, o, i});
  }
  return out;
}

}  // namespace platform::level
