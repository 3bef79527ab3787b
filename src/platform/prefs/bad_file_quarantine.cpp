#include "platform/prefs/bad_file_quarantine.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace platform::prefs_detail {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxCorruptCopies = 1000;
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm"};

fs::path withSuffix(const fs::path& path, const std::string& suffix) {
  return fs::path(path.native() + suffix);
}

bool occupied(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

// 0, or the errno of the rename. EEXIST when `to` is taken.
int renameWithoutReplacing(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE  // Linux's C library; the browser build's has no renameat2
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  const int error = errno;
  if (error != EINVAL && error != ENOSYS) return error;
#endif
  // The file system cannot refuse to replace; checking first leaves only a tiny race.
  if (occupied(to)) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool slotIsFree(const fs::path& target) {
  if (occupied(target)) return false;
  for (const char* suffix : kCompanionSuffixes) {
    if (occupied(withSuffix(target, suffix))) return false;
  }
  return true;
}

}  // namespace

Quarantine moveAside(const fs::path& file) {
  for (int n = 1; n <= kMaxCorruptCopies; ++n) {
    const fs::path target = withSuffix(file, ".corrupt-" + std::to_string(n));
    if (!slotIsFree(target)) continue;
    const int error = renameWithoutReplacing(file, target);
    if (error == EEXIST) continue;
    if (error != 0) return {{}, std::strerror(error)};
    for (const char* suffix : kCompanionSuffixes) {
      const fs::path companion = withSuffix(file, suffix);
      // A companion that will not move is removed instead: the fresh file must not pick it up.
      if (occupied(companion) && renameWithoutReplacing(companion, withSuffix(target, suffix))) {
        std::error_code ignored;
        fs::remove(companion, ignored);
      }
    }
    return {target, {}};
  }
  return {{}, "no free name up to .corrupt-" + std::to_string(kMaxCorruptCopies)};
}

}  // namespace platform::prefs_detail
