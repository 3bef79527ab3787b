#include "platform/level/content_folder.h"

#include <fstream>
#include <sstream>

#include "platform/level/json_document.h"
#include "platform/level/json_to_value.h"

namespace platform::level {

bool readTextFile(const std::filesystem::path& file, std::string& out, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot be read";
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = buffer.str();
  return true;
}

bool ProjectSettings::knowsTag(const std::string& tag) const {
  if (tag == "Untagged") return true;
  for (const auto& t : tags)
    if (t == tag) return true;
  return false;
}

const Value* ProjectSettings::setting(const std::string& path) const {
  const ValueRecord* record = &settings;
  const Value* found = nullptr;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t dot = path.find('.', start);
    const std::string key = path.substr(start, dot == std::string::npos ? dot : dot - start);
    found = nullptr;
    for (const auto& [k, v] : *record)
      if (k == key) found = &v;
    if (!found || dot == std::string::npos) return found;
    if (!found->is<ValueRecord>()) return nullptr;
    record = &found->as<ValueRecord>();
    start = dot + 1;
  }
  return found;
}

bool ContentFolder::isSafeSceneName(const std::string& name) {
  if (name.empty() || name.size() > 128 || name == "." || name == "..") return false;
  if (name.find("..") != std::string::npos) return false;
  for (unsigned char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == ' ' || c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return name.front() != '.' && name.front() != ' ';
}

std::optional<std::filesystem::path> ContentFolder::sceneFile(const std::string& name,
                                                              std::string* error) const {
  if (!isSafeSceneName(name)) {
    if (error)
      *error = "scene name \"" + name +
               "\" is refused: a scene name is letters, digits, spaces, '_', '-' and '.', "
               "without \"..\" or path separators";
    return std::nullopt;
  }
  return root_ / "scenes" / (name + ".json");
}

namespace {

std::optional<Json> readJson(const std::filesystem::path& file, LevelError* error) {
  std::string text, why;
  if (!readTextFile(file, text, &why)) {
    if (error) *error = LevelError{file.string(), "", why};
    return std::nullopt;
  }
  return parseJson(text, file.string(), error);
}

bool fail(LevelError* error, const std::filesystem::path& file, std::string pointer,
          std::string message) {
  if (error) *error = LevelError{file.string(), std::move(pointer), std::move(message)};
  return false;
}

bool readBuildList(const std::filesystem::path& file, const Json& j, std::vector<std::string>& out,
                   LevelError* error) {
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
    return fail(error, file, "", "expected an object with a \"scenes\" array");
  const Json& scenes = j["scenes"];
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const std::string ptr = "/scenes/" + std::to_string(i);
    if (!scenes[i].is_string()) return fail(error, file, ptr, "expected a scene name (string)");
    const std::string name = scenes[i].get<std::string>();
    if (!ContentFolder::isSafeSceneName(name))
      return fail(error, file, ptr, "scene name \"" + name + "\" is not a safe file name");
    for (const auto& seen : out)
      if (seen == name) return fail(error, file, ptr, "scene \"" + name + "\" is listed twice");
    out.push_back(name);
  }
  return true;
}

bool readProject(const std::filesystem::path& file, const Json& j, ProjectSettings& out,
                 LevelError* error) {
  if (!j.is_object()) return fail(error, file, "", "expected an object");
  for (const auto& [key, value] : j.items()) {
    if (key != "tags" && key != "layers" && key != "settings")
      return fail(error, file, "/" + pointerKey(key),
                  "unknown key; expected \"tags\", \"layers\" or \"settings\"");
  }
  if (j.contains("tags")) {
    const Json& tags = j["tags"];
    if (!tags.is_array()) return fail(error, file, "/tags", "expected an array of tag names");
    for (std::size_t i = 0; i < tags.size(); ++i) {
      if (!tags[i].is_string() || tags[i].get<std::string>().empty())
        return fail(error, file, "/tags/" + std::to_string(i), "expected a tag name (string)");
      out.tags.push_back(tags[i].get<std::string>());
    }
  }
  if (j.contains("layers")) {
    const Json& layers = j["layers"];
    if (!layers.is_object())
      return fail(error, file, "/layers", "expected an object of layer number to name");
    for (const auto& [key, value] : layers.items()) {
      const std::string ptr = "/layers/" + pointerKey(key);
      int n = -1;
      try {
        std::size_t used = 0;
        n = std::stoi(key, &used);
        if (used != key.size()) n = -1;
      } catch (...) {
      }
      if (n < 0 || n > 31) return fail(error, file, ptr, "expected a layer number 0 to 31");
      if (!value.is_string()) return fail(error, file, ptr, "expected a layer name (string)");
      out.layerNames[static_cast<std::size_t>(n)] = value.get<std::string>();
    }
  }
  if (j.contains("settings")) {
    if (!j["settings"].is_object()) return fail(error, file, "/settings", "expected an object");
    out.settings = untypedValue(j["settings"]).as<ValueRecord>();
  }
  return true;
}

}  // namespace

std::optional<ContentFolder> ContentFolder::open(const std::filesystem::path& root,
                                                 LevelError* error) {
  ContentFolder folder;
  folder.root_ = root;
  const auto buildFile = root / "build.json";
  auto build = readJson(buildFile, error);
  if (!build || !readBuildList(buildFile, *build, folder.buildList_, error)) return std::nullopt;
  const auto projectFile = root / "project.json";
  if (std::filesystem::exists(projectFile)) {
    auto project = readJson(projectFile, error);
    if (!project || !readProject(projectFile, *project, folder.project_, error))
      return std::nullopt;
  }
  return folder;
}

}  // namespace platform::level
