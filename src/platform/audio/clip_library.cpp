/*
 * Turns clip names into checked sound bytes held in memory. find answers from the map and calls
 * load only for a name it has not met, keeping failures as well as successes, so a bad clip costs
 * one look at the disk. add writes to the same map, so a clip added in memory takes the place of a
 * file of that name. load checks the name first, then where the file really lies, and only then
 * reads it.
 */
#include "platform/audio/clip_library.h"

#include <vector>

#include "platform/core/regular_file.h"

namespace platform {

namespace {

constexpr std::size_t kLongestName = 200;

bool refuse(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

bool hasSoundExtension(const std::string& name) {
  const auto ends = [&](const char* tail) {
    const std::string t(tail);
    // The name must be longer than the ending, so ".ogg" alone does not count. Case matters:
    // "a.OGG" is looked up as "a.OGG.ogg" and "a.OGG.wav".
    return name.size() > t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0;
  };
  return ends(".ogg") || ends(".wav");
}

}  // namespace

bool ClipLibrary::isSafeName(const std::string& name, std::string* why) {
  const std::string refused = "is refused as a clip name: ";
  if (name.empty()) return refuse(why, refused + "it is empty");
  if (name.size() > kLongestName)
    return refuse(why,
                  refused + "it is longer than " + std::to_string(kLongestName) + " characters");
  if (name.front() == '/') return refuse(why, refused + "it is an absolute path");
  for (unsigned char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == ' ' || c == '_' || c == '-' || c == '.' || c == '/';
    if (!ok)
      return refuse(why, refused +
                             "a clip name is letters, digits, spaces, '_', '-', '.' and "
                             "'/' between folder names");
  }
  std::size_t start = 0;
  // The <= lets a trailing slash be seen: for "a/" start becomes 2, equal to the size, and the
  // empty last part is refused.
  while (start <= name.size()) {
    const std::size_t slash = name.find('/', start);
    const std::string part =
        name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty()) return refuse(why, refused + "it has an empty folder name");
    if (part == "." || part == "..")
      return refuse(why, refused +
                             "it may not name \".\" or \"..\": a clip stays inside the "
                             "sounds folder");
    if (part.front() == '.') return refuse(why, refused + "it names a hidden file or folder");
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

void ClipLibrary::setFolder(std::filesystem::path folder) {
  folder_ = std::move(folder);
  std::error_code ec;
  realFolder_ = std::filesystem::canonical(folder_, ec);
  // With no real folder to compare against, load refuses any file it finds.
  if (ec) realFolder_.clear();
  std::erase_if(clips_, [](const auto& entry) { return !entry.second.path.empty(); });
}

const ClipFile& ClipLibrary::add(const std::string& name, std::string bytes) {
  ClipFile clip;
  clip.name = name;
  std::string why;
  if (const std::optional<SoundInfo> info = probeSound(bytes, &why)) {
    clip.info = *info;
    clip.bytes = std::make_shared<const std::string>(std::move(bytes));
  } else {
    clip.problem = "its sound " + why;
  }
  return clips_[name] = std::move(clip);
}

const ClipFile& ClipLibrary::find(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  // References into a std::map survive later insertions, so a returned clip stays valid while
  // others load. setFolder can erase it.
  return clips_.emplace(name, load(name)).first->second;
}

ClipFile ClipLibrary::load(const std::string& name) const {
  ClipFile clip;
  clip.name = name;
  std::string why;
  if (!isSafeName(name, &why)) {
    clip.problem = why;
    return clip;
  }
  if (folder_.empty()) {
    clip.problem = "has no file (no sounds folder is set)";
    return clip;
  }
  const std::vector<std::string> candidates =
      hasSoundExtension(name) ? std::vector<std::string>{name}
                              : std::vector<std::string>{name + ".ogg", name + ".wav"};
  for (const std::string& candidate : candidates) {
    const std::filesystem::path file = folder_ / candidate;
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling "grass.ogg" counts as found and is
    // reported as a problem below instead of being passed over for "grass.wav".
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) continue;
    clip.path = file;
    const std::filesystem::path real = std::filesystem::canonical(file, ec);
    if (ec || realFolder_.empty() || !isWithinFolder(real, realFolder_)) {
      clip.problem = file.string() + " leads out of the sounds folder" +
                     (ec ? std::string() : " (to " + real.string() + ")") +
                     "; a link is followed only to a file inside it";
      return clip;
    }
    std::string bytes;
    // Reads the resolved path, the one just compared with the folder, not the name that may be a
    // link.
    if (!readRegularFile(real, kMaxSoundFileBytes, bytes, &why)) {
      clip.problem = file.string() + " " + why;
      return clip;
    }
    if (const std::optional<SoundInfo> info = probeSound(bytes, &why)) {
      clip.info = *info;
      clip.bytes = std::make_shared<const std::string>(std::move(bytes));
    } else {
      clip.problem = file.string() + " " + why;
    }
    // The first candidate that exists settles the result, even when its sound is broken: a bad
    // "grass.ogg" is not replaced by a good "grass.wav".
    return clip;
  }
  std::string looked;
  for (const std::string& c : candidates) looked += (looked.empty() ? "" : " or ") + c;
  clip.problem = "has no file in " + folder_.string() + " (looked for " + looked + ")";
  return clip;
}

}  // namespace platform
