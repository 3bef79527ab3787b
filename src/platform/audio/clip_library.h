#pragma once
// Where a clip name leads: a sound file in the content folder's sounds/ folder. "steps/grass"
// is sounds/steps/grass.ogg, else sounds/steps/grass.wav ("grass.wav" names its file
// exactly). A name is checked before any file is touched: an absolute name, a "." or ".."
// part, an empty part, a hidden file or a character outside letters, digits, space, '_',
// '-', '.' and '/' is refused, and a file reached through a link that leads out of the
// folder is not read. Each file is read and checked once (sound_file.h) and kept: a
// game's sounds are a few megabytes at most.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/sound_file.h"

namespace platform {

struct ClipFile {
  std::string name;
  std::filesystem::path path;  // empty for a clip added in memory
  // The file's bytes and what they hold; empty bytes when the file is missing or broken.
  std::shared_ptr<const std::string> bytes;
  SoundInfo info;
  std::string problem;  // why the clip has no sound: "has no file (looked for ...)", ...
  bool playable() const { return bytes != nullptr; }
};

class ClipLibrary {
 public:
  // The folder clip names lead into; without one only clips added in memory have sound.
  void setFolder(std::filesystem::path folder);
  const std::filesystem::path& folder() const { return folder_; }
  bool hasFolder() const { return !folder_.empty(); }

  // A clip whose bytes are given (tests, generated sounds), checked like a file.
  const ClipFile& add(const std::string& name, std::string bytes);

  // True when the clip was added in memory or its file has been looked at already.
  bool has(const std::string& name) const { return clips_.contains(name); }
  // The clip's file, read and checked on first use.
  const ClipFile& find(const std::string& name);

  // True when `name` may lead to a file; otherwise `why` says what is wrong with it ("is
  // refused as a clip name: ...").
  static bool isSafeName(const std::string& name, std::string* why);

 private:
  ClipFile load(const std::string& name) const;

  std::filesystem::path folder_;
  std::filesystem::path realFolder_;
  std::map<std::string, ClipFile, std::less<>> clips_;
};

}  // namespace platform
