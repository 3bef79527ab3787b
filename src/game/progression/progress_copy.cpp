#include "game/progression/progress_copy.h"

#include <algorithm>
#include <string>

namespace game {

void loadProgressCopy(platform::PreferenceStore& store, const ChapterRecord& record, int& copy) {
  // The copy is the default: a missing record (or one stored as a float) leaves it as it is.
  copy = store.getInt(std::string(record.key), copy);
}

bool raiseProgressCopy(platform::PreferenceStore& store, const ChapterRecord& record, int& copy,
                       int level) {
  if (level < copy) return false;
  // Another class of the chapter may have raised the record since this copy was loaded; a
  // write below it would lock levels the player has unlocked, so the larger value is kept
  // and this copy catches up with it.
  const std::string key(record.key);
  copy = std::max(level, store.getInt(key, level));
  store.setInt(key, copy);
  return true;
}

}  // namespace game
