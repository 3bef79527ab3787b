/*
 * Opens a content folder, checks its build list and project settings, and maps scene names to
 * files below it. open() resolves the real root first, because each JSON file then goes through
 * readJson() to read(), which compares the file's real place with that root before the text is
 * parsed. readBuildList() and readProject() check the tree while they fill the folder's members,
 * so a failure can leave these half filled; open() then returns nothing and the partial folder is
 * dropped. Errors name the file and, for wrong content, the JSON pointer of the value.
 */
#include "platform/level/content_folder.h"

#include <algorithm>

#include "platform/assets/asset_path.h"
#include "platform/core/regular_file.h"
#include "platform/level/json_to_value.h"
#include "platform/level/json_tree.h"

namespace platform::level {

bool readTextFile(const std::filesystem::path& file, std::string& out, std::string* error) {
  return readRegularFile(file, kMaxTextFileBytes, out, error);
}

bool ProjectSettings::knowsTag(const std::string& tag) const {
  if (tag == "Untagged") return true;
  for (const auto& t : tags)
    if (t == tag) return true;
  return false;
}

// Follows a dotted path one record at a time: "a.bc" looks up "a", which must be a record, and
// then "bc" inside it. A missing key, or a plain value in the middle of the path, gives null. The
// result points into settings and so lives no longer than the entry it names.
const Value* ProjectSettings::setting(const std::string& path) const {
  const ValueRecord* record = &settings;
  const Value* found = nullptr;
  std::size_t start = 0;
  // Equality is allowed because start can sit at the very end: for "a." it becomes 2, the path's
  // size, and the last lookup is for an empty key.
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

bool ContentFolder::isSafeSceneName(const std::string& name) { return assets::isSafeName(name); }

std::optional<std::filesystem::path> ContentFolder::sceneFile(const std::string& name,
                                                              std::string* error) const {
  if (!isSafeSceneName(name)) {
    if (error)
      *error = "scene name \"" + name +
               "\" is refused: a scene name is letters, digits, spaces, '_', '-' and '.', "
               "without \"..\" or path separators";
    return std::nullopt;
  }
  // The path is only put together here; whether the file exists shows when it is read.
  return root_ / "scenes" / (name + ".json");
}

namespace {

// The constant false lets a check report its error and leave its function in one return statement.
bool fail(LevelError* error, const std::filesystem::path& file, JsonValue at, std::string message) {
  if (error) *error = LevelError{file.string(), at.pointer(), std::move(message)};
  return false;
}

bool readBuildList(const std::filesystem::path& file, JsonValue j, std::vector<std::string>& out,
                   LevelError* error) {
  const JsonValue scenes = j.find("scenes");
  if (!j.isObject() || !scenes.isArray())
    return fail(error, file, j, "expected an object with a \"scenes\" array");
  for (JsonValue scene : scenes) {
    if (!scene.isString()) return fail(error, file, scene, "expected a scene name (string)");
    const std::string name(scene.string());
    // The same rule as in sceneFile(), so that a name accepted into the build list is not refused
    // there later.
    if (!ContentFolder::isSafeSceneName(name))
      return fail(error, file, scene, "scene name \"" + name + "\" is not a safe file name");
    for (const auto& seen : out)
      if (seen == name) return fail(error, file, scene, "scene \"" + name + "\" is listed twice");
    out.push_back(name);
  }
  return true;
}

bool readProject(const std::filesystem::path& file, JsonValue j, ProjectSettings& out,
                 LevelError* error) {
  if (!j.isObject()) return fail(error, file, j, "expected an object");
  // Unknown keys are refused before anything is read, so a misspelt "layer" is an error and not a
  // silently missing section. The three known sections are each optional.
  for (JsonValue member : j) {
    const std::string_view key = member.key();
    if (key != "tags" && key != "layers" && key != "settings")
      return fail(error, file, member,
                  "unknown key; expected \"tags\", \"layers\" or \"settings\"");
  }
  if (const JsonValue tags = j.find("tags"); tags.exists()) {
    if (!tags.isArray()) return fail(error, file, tags, "expected an array of tag names");
    for (JsonValue tag : tags) {
      if (!tag.isString() || tag.string().empty())
        return fail(error, file, tag, "expected a tag name (string)");
      out.tags.emplace_back(tag.string());
    }
  }
  if (const JsonValue layers = j.find("layers"); layers.exists()) {
    if (!layers.isObject())
      return fail(error, file, layers, "expected an object of layer number to name");
    for (JsonValue layer : layers) {
      const std::string_view key = layer.key();
      int n = -1;
      // n stays -1 unless the key is one or two digits, and the length limit also keeps stoi from
      // overflowing. "7" and "07" both mean layer 7, and the later one overwrites the name; "32"
      // is parsed and then fails the range check.
      if (!key.empty() && key.size() <= 2 &&
          std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        n = std::stoi(std::string(key));
      if (n < 0 || n > 31) return fail(error, file, layer, "expected a layer number 0 to 31");
      if (!layer.isString()) return fail(error, file, layer, "expected a layer name (string)");
      out.layerNames[static_cast<std::size_t>(n)] = layer.string();
    }
  }
  if (const JsonValue settings = j.find("settings"); settings.exists()) {
    if (!settings.isObject()) return fail(error, file, settings, "expected an object");
    out.settings = untypedValue(settings).as<ValueRecord>();
  }
  return true;
}

}  // namespace

bool ContentFolder::read(const std::filesystem::path& file, std::string& out,
                         std::string* error) const {
  // What is checked is what is read: the file's real place, every link followed.
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(file, ec);
  if (ec) return readTextFile(file, out, error);  // missing: let the read say so
  // Both paths are canonical, so a root that is itself reached through a link does not make its
  // own files look like outsiders.
  if (!isWithinFolder(real, realRoot_)) {
    if (error)
      *error = "leads out of the content folder (to " + real.string() +
               "); a link is followed only to a file inside the folder";
    return false;
  }
  return readTextFile(real, out, error);
}

namespace {
std::optional<JsonTree> readJson(const ContentFolder& folder, const std::filesystem::path& file,
                                 LevelError* error) {
  std::string text, why;
  if (!folder.read(file, text, &why)) {
    if (error) *error = LevelError{file.string(), "", why};
    return std::nullopt;
  }
  return JsonTree::parse(text, file.string(), error);
}
}  // namespace

std::optional<ContentFolder> ContentFolder::open(const std::filesystem::path& root,
                                                 LevelError* error) {
  ContentFolder folder;
  // root_ keeps the path as given, for building file names; realRoot_ is the resolved one that
  // read() compares against, so it must be set before the first readJson().
  folder.root_ = root;
  std::error_code ec;
  folder.realRoot_ = std::filesystem::canonical(root, ec);
  const auto buildFile = root / "build.json";
  if (ec) {
    if (error) *error = LevelError{buildFile.string(), "", "cannot be read (" + ec.message() + ")"};
    return std::nullopt;
  }
  const auto build = readJson(folder, buildFile, error);
  if (!build || !readBuildList(buildFile, build->root(), folder.buildList_, error))
    return std::nullopt;
  const auto projectFile = root / "project.json";
  // symlink_status looks at the link itself, so a project.json that is a dangling link still goes
  // to readJson(), while a folder with no such entry keeps the default settings.
  if (std::filesystem::exists(std::filesystem::symlink_status(projectFile, ec))) {
    const auto project = readJson(folder, projectFile, error);
    if (!project || !readProject(projectFile, project->root(), folder.project_, error))
      return std::nullopt;
  }
  return folder;
}

}  // namespace platform::level
