#pragma once
// A content folder: the build list (build.json), the project settings (project.json) and
// one file per scene (scenes/<name>.json). Scene names map to files inside the folder
// only; a name that would leave it is refused. Every file is read only when, with every
// symbolic link followed, it lies inside the folder, and only when it is a regular file of
// at most kMaxTextFileBytes: a link out of the folder, a pipe or a device is refused.

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/value.h"
#include "platform/level/level_error.h"

namespace platform::level {

struct ProjectSettings {
  std::vector<std::string> tags;             // besides the built-in "Untagged"
  std::array<std::string, 32> layerNames{};  // empty: the layer is unnamed
  ValueRecord settings;                      // the game's own settings

  bool knowsTag(const std::string& tag) const;
  // A setting by dotted path ("links.privacy"), or nullptr.
  const Value* setting(const std::string& path) const;
};

// The largest file the game reads (a level, a script): a level of 100,000 objects is about
// 25 MiB.
inline constexpr std::size_t kMaxTextFileBytes = std::size_t{32} << 20;

class ContentFolder {
 public:
  // Reads build.json and project.json; nullopt and `error` when either is wrong.
  static std::optional<ContentFolder> open(const std::filesystem::path& root, LevelError* error);

  const std::filesystem::path& root() const { return root_; }
  const std::vector<std::string>& buildList() const { return buildList_; }
  const ProjectSettings& project() const { return project_; }

  // The file of a scene. Refused when the name is empty, absolute, has a path separator
  // or "..", or holds characters other than letters, digits, space, '_', '-' and '.'.
  std::optional<std::filesystem::path> sceneFile(const std::string& name, std::string* error) const;
  static bool isSafeSceneName(const std::string& name);

  // Reads a file of the folder; false with a message when it is refused or unreadable.
  bool read(const std::filesystem::path& file, std::string& out, std::string* error) const;

 private:
  std::filesystem::path root_;
  std::filesystem::path realRoot_;  // with every link followed
  std::vector<std::string> buildList_;
  ProjectSettings project_;
};

// Reads a whole regular file of at most kMaxTextFileBytes (never waiting on a pipe); false
// with a message when it cannot be read or is refused.
bool readTextFile(const std::filesystem::path& file, std::string& out, std::string* error);

}  // namespace platform::level
