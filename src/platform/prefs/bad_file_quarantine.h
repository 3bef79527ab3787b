#pragma once
// Platform-internal: moving an unusable preference file out of the way, kept for a person to look
// at rather than deleted.

#include <filesystem>
#include <string>

namespace platform::prefs_detail {

struct Quarantine {
  std::filesystem::path movedTo;  // empty if the move failed
  std::string error;
};

// Renames `file` to the first free "<file>.corrupt-N" (never replacing an existing one), and its
// "-wal" / "-shm" companions along with it: left behind, an old write-ahead log would be replayed
// into the fresh file that takes its place.
Quarantine moveAside(const std::filesystem::path& file);

}  // namespace platform::prefs_detail
